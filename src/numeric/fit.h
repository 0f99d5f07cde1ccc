#pragma once

#include <span>
#include <vector>

namespace quelt::numeric {

// Model y = f(x; coefficients).
using ModelFunction = double (*)(double x, const double* coefficients, int count);

struct FitResult {
  std::vector<double> coefficients;
  std::vector<double> fitted;  // model at each x with the final coefficients
  double meanSquaredError = 0; // mean of (y - fitted)^2
};

// Levenberg-Marquardt least squares from the starting coefficients, at most maxIterations.
// The start comes back unchanged (with its fitted values and error) when there are no
// iterations, fewer points than coefficients, or the model is not finite at the start. When the
// data cannot separate the coefficients (all x equal for a ln(x) model), the result is one of the
// equally good fits. x and y are used up to the shorter of the two.
FitResult nonlinearFit(std::span<const double> x, std::span<const double> y, ModelFunction model,
                       std::span<const double> start, int maxIterations);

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
