#include "import/resampling.h"

#include "numeric/spline.h"

#include <algorithm>
#include <cmath>

namespace quelt::importing {

HoldRange holdRange(double firstStep, double lastStep, int n) {
  const double lastSample = static_cast<double>(std::max(n - 1, 0));
  const auto onGrid = [&](double step) {
    return static_cast<int>(std::clamp(step, 0.0, lastSample));
  };
  HoldRange range;
  range.a = onGrid(std::ceil(firstStep));
  range.b = std::max(onGrid(std::floor(lastStep)), range.a);
  return range;
}

bool resampleSeries(std::span<const double> x, std::span<const double> y, double q,
                    std::span<double> out, std::span<double> secondDerivatives) {
  const std::size_t m = std::min(x.size(), y.size());
  if (m == 0 || out.empty() || secondDerivatives.size() < m) return false;
  const std::span<double> y2 = secondDerivatives.first(m);
  numeric::naturalSplineSecondDerivatives(x.first(m), y.first(m), y2);

  // Only the samples inside the span are evaluated: every other one is overwritten by the hold.
  const int n = static_cast<int>(out.size());
  const HoldRange hold = holdRange(x[0] * q, x[m - 1] * q, n);
  numeric::SequentialSpline spline(x.first(m), y.first(m), y2);
  bool finite = true;
  for (int i = hold.a; i <= hold.b; ++i) {
    const double value = spline(static_cast<double>(i) / q);
    finite = finite && std::isfinite(value);
    out[static_cast<std::size_t>(i)] = value;
  }
  const auto at = [&](int i) { return out.begin() + i; };
  std::fill(at(0), at(hold.a), out[static_cast<std::size_t>(hold.a)]);
  std::fill(at(hold.b + 1), at(n), out[static_cast<std::size_t>(hold.b)]);
  return finite;
}

} // namespace quelt::importing
