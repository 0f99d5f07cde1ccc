/*
 * Looks up elements, text and attributes in a pugixml tree regardless of namespace prefix and
 * surrounding white space, and turns text into doubles. Lookups that find nothing give an empty
 * list, a null node or an empty string, so callers can chain them without checks. A number is
 * trimmed, tried as NaN or infinity, checked against the decimal grammar and only then converted.
 */
#include "import/rdml_xml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace quelt::importing::rdml {

namespace {

// XML's own four white space characters; std::isspace would add others and depend on the locale.
bool isXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The result is a view into the caller's text and must not outlive it.
std::string_view trim(std::string_view text) {
  while (!text.empty() && isXmlSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isXmlSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

// The second argument must already be lower case, as only the first is folded, and only for ASCII
// letters.
bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
         });
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Returns i unchanged when no digit stands there, which is how isDecimal notices a missing
// fraction or exponent.
std::size_t skipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && isDigit(text[i]))
    ++i;
  return i;
}

// Whether the whole text is digits with an optional decimal point and an optional exponent
// (the sign already taken off).
bool isDecimal(std::string_view text) {
  // Digits on one side of the point are enough: "5." and ".5" pass, while ".", "1e" and the empty
  // text fail.
  std::size_t i = skipDigits(text, 0);
  bool digits = i > 0;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction = skipDigits(text, i + 1);
    digits = digits || fraction > i + 1;
    i = fraction;
  }
  if (!digits) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent = skipDigits(text, i);
    if (exponent == i) return false;
    i = exponent;
  }
  return i == text.size();
}

// The power of ten of a decimal's first significant digit ("250" 2, "0.05" -2), for telling a
// value too large for a double from one too small.
long magnitude(std::string_view decimal) {
  // Expects text that passed isDecimal and has a non-zero digit, which holds for a value
  // from_chars found out of range.
  const std::size_t e = decimal.find_first_of("eE");
  const std::string_view mantissa = decimal.substr(0, e);
  long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = decimal.substr(e + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
      digits.remove_prefix(1);
    // The cap keeps a very long exponent from overflowing; far beyond a double's range only the
    // sign matters.
    for (char c : digits)
      exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000L);
    if (negative) exponent = -exponent;
  }
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::string_view whole = mantissa.substr(0, point);
  const std::size_t first = whole.find_first_not_of('0');
  // "250" has three whole digits from the first non-zero one, giving 2.
  if (first != std::string_view::npos)
    return exponent + static_cast<long>(whole.size() - first) - 1;
  const std::string_view fraction = mantissa.substr(std::min(point + 1, mantissa.size()));
  // For "0.05" the fraction "05" has its first non-zero digit at index 1, giving 0 - 1 - 1 = -2.
  return exponent - static_cast<long>(fraction.find_first_not_of('0')) - 1;
}

// The sign of a NaN is dropped. No value means the text is none of these words and may still be a
// decimal.
std::optional<double> special(std::string_view text) {
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (equalsIgnoringCase(body, "nan")) return std::numeric_limits<double>::quiet_NaN();
  if (equalsIgnoringCase(body, "inf") || equalsIgnoringCase(body, "infinity"))
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  return std::nullopt;
}

} // namespace

// "rdml:cq" gives "cq". The view points into the node's own name, so it lasts only as long as the
// tree keeps that name.
std::string_view localName(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Direct children only, in document order. The nodes are handles into the tree, so changing one
// changes the document.
std::vector<pugi::xml_node> elements(const pugi::xml_node& parent, std::string_view name) {
  std::vector<pugi::xml_node> found;
  for (const pugi::xml_node& child : parent.children())
    if (child.type() == pugi::node_element && localName(child) == name) found.push_back(child);
  return found;
}

pugi::xml_node element(const pugi::xml_node& parent, std::string_view name) {
  for (const pugi::xml_node& child : parent.children())
    if (child.type() == pugi::node_element && localName(child) == name) return child;
  return {};
}

// Returns a copy, independent of the tree.
std::string trimmedText(const pugi::xml_node& node) {
  return std::string(trim(node.text().get()));
}

std::string trimmedAttribute(const pugi::xml_node& node, const char* name) {
  return std::string(trim(node.attribute(name).value()));
}

std::optional<double> parseNumber(std::string_view text) {
  text = trim(text);
  if (auto value = special(text)) return value;
  std::string_view body = text;
  const bool negative = !body.empty() && body.front() == '-';
  // The sign is taken off by hand because from_chars refuses a leading plus.
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
  if (!isDecimal(body)) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (error == std::errc::result_out_of_range) {
    // from_chars reports both ends of the range with the same error. "1e400" has magnitude 400 and
    // is refused; "1e-400" has -400 and becomes 0.
    if (magnitude(body) >= 0) return std::nullopt;
    value = 0; // too small for a double
  } else if (error != std::errc() || end != body.data() + body.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

} // namespace quelt::importing::rdml
