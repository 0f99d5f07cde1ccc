#pragma once

// What the RDML writer's parts share: the order of child elements the format lays down, numbers
// as XML writes them, the program's documentation, and the two ways to a document (a new one, or
// one read in and written back), both written straight into a checked sink.

#include "import/rdml_writer.h"
#include "import/rdml_xml_sink.h"

#include <span>
#include <string>
#include <string_view>

namespace quelt::importing::rdml {

// The children of the root and of a data element, in the order of the format's schema (the same
// order in every version, later versions adding elements).
extern const std::span<const std::string_view> kRootOrder;
extern const std::span<const std::string_view> kDataOrder;

// The shortest decimal that reads back as the same double ("0.1", "2.5e-07"); NaN and infinity
// as XML Schema writes them.
std::string numberText(double value);

// The text of the documentation element that names the program, its version and its settings.
std::string programText(const Provenance& provenance);

void writeNewDocument(XmlSink& sink, const Document& document, const std::vector<FoundCq>& cqs,
                      const Provenance& provenance);
void writeBack(XmlSink& sink, const Document& document, const std::vector<FoundCq>& cqs,
               const Provenance& provenance);

} // namespace quelt::importing::rdml
