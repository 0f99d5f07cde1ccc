#pragma once

// Getting at the XML text of an RDML file: a zip archive (.rdml, .rdm) holding the document, or a
// plain XML file. Sizes are checked before anything is read or unpacked, so that a huge file or
// an archive that unpacks to far more than it holds (a zip bomb) is refused with a message
// instead of filling the memory.

#include "import/rdml_document.h"
#include "import/rdml_limits.h"

#include <cstddef>
#include <string>
#include <variant>

namespace quelt::importing::rdml {

// The bytes of the file at path: only a regular file of at most maxBytes is read.
std::variant<std::string, Problem> readFileBytes(const std::string& path,
                                                 std::size_t maxBytes = kMaxFileBytes);

// The XML text the bytes of an RDML file hold. A zip archive gives its member "rdml_data.xml",
// or else its only member whose name ends in ".xml"; anything else is taken as the XML itself.
// The document is never unpacked beyond maxBytes, whatever size the archive claims for it.
std::variant<std::string, Problem> documentText(std::string bytes,
                                                std::size_t maxBytes = kMaxDocumentBytes);

} // namespace quelt::importing::rdml
