#pragma once

// What the RDML writer's parts share: the order of child elements the format lays down, numbers
// as XML writes them, and the two ways to a document (a new one, or one read in and updated).

#include "import/rdml_writer.h"

#include <pugixml.hpp>

#include <span>
#include <string>
#include <string_view>

namespace quelt::importing::rdml {

// The children of the root, of a data element and of a documentation element, in the order of
// the format's schema (the same order in every version, later versions adding elements).
extern const std::span<const std::string_view> kRootOrder;
extern const std::span<const std::string_view> kDataOrder;

// The shortest decimal that reads back as the same double ("0.1", "2.5e-07"); NaN and infinity
// as XML Schema writes them.
std::string numberText(double value);

// A new child element `name` of parent, placed where the order puts it: before the first child
// that comes later in the order, else at the end. It takes the parent's namespace prefix.
pugi::xml_node insertInOrder(pugi::xml_node parent, std::string_view name,
                             std::span<const std::string_view> order);

// The first child `name` of parent, made where the order puts it when there is none.
pugi::xml_node childInOrder(pugi::xml_node parent, std::string_view name,
                            std::span<const std::string_view> order);

// The element's text content replaced by text.
void setText(pugi::xml_node node, const std::string& text);

// The documentation element of the root that names the program, its text set.
void documentProgram(pugi::xml_node root, const Provenance& provenance);

void buildNewDocument(pugi::xml_document& out, const Document& document,
                      const std::vector<FoundCq>& cqs, const Provenance& provenance);
void updateDocument(pugi::xml_document& out, const Document& document,
                    const std::vector<FoundCq>& cqs, const Provenance& provenance);

} // namespace quelt::importing::rdml
