#pragma once

#include <span>

namespace quelt::numeric {

// out[i] = the smallest of x[i] .. x[i + span] (span + 1 samples), for every i whose stretch
// lies inside x; later samples of out are NaN. O(n) whatever the span. out must be as long as x
// and must not overlap it; span >= 0.
void forwardMinimum(std::span<const double> x, int span, std::span<double> out);

} // namespace quelt::numeric
