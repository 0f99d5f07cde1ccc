/*
 * Builds JSON by joining strings, with no document tree in between. JsonObject escapes a key when
 * it is added but takes the value verbatim, so string values must go through jsonString first.
 */
#include "text/json_text.h"

#include "text/text_escape.h"
#include "text/utf8_text.h"

#include <cmath>
#include <cstdio>

namespace quelt::text {

std::string jsonString(std::string_view text) {
  return "\"" + escapeText(validUtf8(text), ControlEscape::Unicode) + "\"";
}

std::string jsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[40];
  // Seventeen digits are enough to read the same double back: 0.1 is written as
  // 0.10000000000000001. The longest result, about 24 characters, fits the buffer.
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

std::string jsonNumber(std::optional<double> value) {
  return value ? jsonNumber(*value) : "null";
}

std::string jsonBool(bool value) {
  return value ? "true" : "false";
}

JsonObject& JsonObject::add(std::string_view key, std::string value) {
  // A key added twice is written twice.
  fields_.emplace_back(jsonString(key), std::move(value));
  return *this;
}

std::string JsonObject::oneLine() const {
  std::string out = "{";
  for (std::size_t i = 0; i < fields_.size(); ++i)
    out += (i ? ", " : "") + fields_[i].first + ": " + fields_[i].second;
  return out + "}";
}

std::string JsonObject::indented() const {
  std::string out = "{\n";
  for (std::size_t i = 0; i < fields_.size(); ++i)
    out += "  " + fields_[i].first + ": " + fields_[i].second +
           (i + 1 < fields_.size() ? ",\n" : "\n");
  return out + "}\n";
}

} // namespace quelt::text
