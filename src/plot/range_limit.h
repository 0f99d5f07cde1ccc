#pragma once

#include <algorithm>

namespace quelt::plot {

// limit(v, low, high): low when v is below low, otherwise the smaller of v and high. A value that
// is not a number takes the low end, so no NaN reaches a cursor or a rectangle.
inline double limit(double value, double low, double high) {
  if (!(value >= low)) return low;
  return std::min(value, high);
}

} // namespace quelt::plot
