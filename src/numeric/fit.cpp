/*
 * Scores a fit in two passes over the points: the first gathers the weighted sums and squared
 * error, the second needs the finished mean to measure the data's spread.
 */
#include "numeric/fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quelt::numeric {

GoodnessOfFit goodnessOfFit(std::span<const double> measured, std::span<const double> fitted,
                            std::span<const double> weights, int coefficientCount) {
  std::size_t n = std::min(measured.size(), fitted.size());
  if (!weights.empty()) n = std::min(n, weights.size());
  auto weight = [&](std::size_t i) { return weights.empty() ? 1.0 : weights[i]; };
  constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

  GoodnessOfFit g;
  if (n == 0) {
    g.rSquared = kUndefined;
    g.rmse = kUndefined;
    return g;
  }
  double weightSum = 0.0, weightedSum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    weightSum += weight(i);
    weightedSum += weight(i) * measured[i];
    g.sse += weight(i) * (measured[i] - fitted[i]) * (measured[i] - fitted[i]);
  }
  // If all weights are zero this is 0/0, so the mean and then sst become NaN; the sst > 0.0 test
  // below is false for NaN too.
  const double mean = weightedSum / weightSum;
  double sst = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    sst += weight(i) * (measured[i] - mean) * (measured[i] - mean);
  // With no spread in the data (or no weight) R^2 has no meaning: report NaN, never 1 or a crash.
  g.rSquared = sst > 0.0 ? 1.0 - g.sse / sst : kUndefined;

  const std::size_t count = coefficientCount > 0 ? static_cast<std::size_t>(coefficientCount) : 0;
  // Comparing first keeps the unsigned subtraction from wrapping and the divisor above zero: 5
  // points with 3 coefficients give 2, 3 points with 3 give 3. Points of zero weight still count
  // in n.
  const std::size_t dof = n > count ? n - count : n;
  g.rmse = std::sqrt(g.sse / static_cast<double>(dof));
  return g;
}

} // namespace quelt::numeric
