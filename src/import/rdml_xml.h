#pragma once

// Small helpers for walking an RDML document. Elements are matched by their local name, so a
// document that writes them with a namespace prefix ("rdml:react") reads like one that does not.

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::importing::rdml {

std::string_view localName(const pugi::xml_node& node);

// The child elements of that local name, in document order.
std::vector<pugi::xml_node> elements(const pugi::xml_node& parent, std::string_view name);
// The first child element of that local name; an empty node when there is none.
pugi::xml_node element(const pugi::xml_node& parent, std::string_view name);

// The element's text without the white space around it.
std::string trimmedText(const pugi::xml_node& node);
// An attribute's value without the white space around it.
std::string trimmedAttribute(const pugi::xml_node& node, const char* name);

// A number as XML Schema writes a float or double: optional sign, digits with an optional
// decimal point, optional exponent, white space around it; also NaN, INF and -INF (in any case,
// and "Infinity"). Nothing when the text is none of these or lies beyond the range of a double;
// a value too small for a double reads as 0.
std::optional<double> parseNumber(std::string_view text);

} // namespace quelt::importing::rdml
