#pragma once

#include <span>

namespace quelt::numeric {

// out[i] = the median of x[i - k * stride] .. x[i + k * stride] with k = min(reach, the most the
// series allows on both sides): a window centred on i, narrowing towards the ends, where the
// first and last samples keep their own values. A monotone series comes out unchanged; a
// deviation narrower than half the window is taken out. O(n * reach). x must be finite; out must
// be as long as x and must not overlap it; reach >= 0, stride >= 1.
void runningMedian(std::span<const double> x, int reach, int stride, std::span<double> out);

} // namespace quelt::numeric
