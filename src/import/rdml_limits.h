#pragma once

// How large an RDML file the program reads, and so how large one it writes: everything it
// writes reads again within these limits.

#include "import/xml_budget.h"

#include <cstddef>
#include <string>

namespace quelt::importing::rdml {

inline constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;     // the file as stored
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{256} << 20; // the XML, unpacked
inline constexpr long kMaxArchiveMembers = 10000;

// Parsed, every element and text takes 64 bytes and every attribute 40, whatever their size in
// the file: these limits keep the largest document within about 1.2 GiB while every real plate,
// up to the size limit, fits. Texts that are an element's only content count with the element.
inline constexpr XmlLimits kDocumentLimits{16'000'000, 4'000'000, 100};

// Ids and the other texts the program reads (sample types, units, dyes): longer ones are not
// names of anything.
inline constexpr std::size_t kMaxTextBytes = 1024;

// What a document beyond kDocumentLimits does, for messages: "holds more than 16,000,000
// elements and texts", "holds more than 4,000,000 attributes", "nests elements more than 100
// deep".
std::string beyondLimit(XmlLimit limit, const XmlLimits& limits = kDocumentLimits);

} // namespace quelt::importing::rdml
