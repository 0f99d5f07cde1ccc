#pragma once

#include <span>

namespace quelt::numeric {

// How well fitted values explain measured ones.
struct GoodnessOfFit {
  double sse = 0;      // weighted sum of squared errors
  double rSquared = 0; // 1 - SSE / SST
  double rmse = 0;     // sqrt(SSE / (n - coefficientCount)), or sqrt(SSE / n) when n <= count
};

// Empty weights mean unit weights; the spans are used up to the shortest. The weighted mean of
// measured is the reference for SST. When SST is 0 (all measured values equal, or no weight)
// rSquared is NaN: the fit explains nothing and leaves nothing unexplained. No points: sse 0,
// rSquared and rmse NaN.
GoodnessOfFit goodnessOfFit(std::span<const double> measured, std::span<const double> fitted,
                            std::span<const double> weights, int coefficientCount);

} // namespace quelt::numeric
