/*
 * Turns a double into display text. Values that are not finite are answered first, so printf
 * formats only finite numbers, and scientific text passes through trimExponent on its way out.
 */
#include "panel/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quelt::panel {

namespace {

// "1.234E+03" from printf becomes "1.234E+3": the exponent without padding zeros.
std::string trimExponent(std::string text) {
  const auto e = text.find('E');
  if (e == std::string::npos || e + 2 >= text.size()) return text;
  const char sign = text[e + 1];
  std::string digits = text.substr(e + 2);
  // The last digit stays even when it is a zero: "1.000E+00" becomes "1.000E+0".
  while (digits.size() > 1 && digits.front() == '0')
    digits.erase(digits.begin());
  return text.substr(0, e + 1) + sign + digits;
}

} // namespace

std::string formatNumber(double value, NumberFormat format) {
  if (std::isnan(value)) return "n/a";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[512];
  switch (format.style) {
  case NumberFormat::Style::Integer:
    // The fraction is cut off before printf can round it: 2.7 shows "2", not "3".
    std::snprintf(buffer, sizeof buffer, "%.0f", std::trunc(value));
    return buffer;
  case NumberFormat::Style::Scientific:
    std::snprintf(buffer, sizeof buffer, "%.*E", format.precision, value);
    return trimExponent(buffer);
  case NumberFormat::Style::Fixed:
    break;
  }
  std::snprintf(buffer, sizeof buffer, "%.*f", format.precision, value);
  return buffer;
}

} // namespace quelt::panel
