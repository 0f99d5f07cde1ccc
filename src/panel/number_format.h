#pragma once

#include <string>

namespace quelt::panel {

// How a numeric control shows its value.
struct NumberFormat {
  enum class Style { Integer, Fixed, Scientific };
  Style style = Style::Fixed;
  int precision = 2;
};

// The text a numeric control shows: "12", "3.14", "1.234E+3". Values that are not finite read
// "n/a" (not a number) or "inf" / "-inf", never as digits.
std::string formatNumber(double value, NumberFormat format);

} // namespace quelt::panel
