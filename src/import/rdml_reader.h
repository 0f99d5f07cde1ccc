#pragma once

// Reading RDML, the exchange format of real-time amplification data, in every published version
// (1.0 to 1.4): samples with their type and quantity, targets, and per experiment, run and
// reaction the amplification data points and Cq of each target. Where the versions differ (a
// reaction id that is a well or a position, a sample type and quantity given per target, a dye
// named by text or by reference) each form is read as it is written.
//
// The XML is read without document type processing: a DOCTYPE is skipped, never fetched or
// expanded, and an entity other than XML's own five stays as text.

#include "import/rdml_document.h"

#include <string>
#include <variant>

namespace quelt::importing::rdml {

// Reads a document from its XML text.
std::variant<Document, Problem> parseDocument(std::string xml);

// Reads an RDML file: a zip archive (.rdml, .rdm) or a plain XML file.
std::variant<Document, Problem> readFile(const std::string& path);

} // namespace quelt::importing::rdml
