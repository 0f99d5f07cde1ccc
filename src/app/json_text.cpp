/*
 * Writes text and numbers as JSON values, with null for infinities and NaN.
 */
#include "app/json_text.h"

#include "app/text_escape.h"
#include "app/utf8_text.h"

#include <cmath>
#include <cstdio>

namespace quelt::app {

std::string jsonString(std::string_view text) {
  return "\"" + escapeText(validUtf8(text), ControlEscape::Unicode) + "\"";
}

std::string jsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[40];
  // Seventeen significant digits read back to the same double.
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

} // namespace quelt::app
