#include "numeric/spline.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace quelt::numeric {

void naturalSplineSecondDerivatives(std::span<const double> x, std::span<const double> y,
                                    std::span<double> y2) {
  const std::size_t m = std::min({x.size(), y.size(), y2.size()});
  if (m == 0) return;
  y2[0] = 0.0;
  y2[m - 1] = 0.0;
  if (m < 3) return;

  // Tridiagonal elimination (Thomas): y2 holds the reduced super-diagonal on the way down and
  // the second derivatives on the way back; u holds the reduced right-hand side. Only 1 / p sits
  // on the serial chain; the other divisions are independent from one knot to the next.
  std::vector<double> u(m, 0.0);
  double slopeBefore = (y[1] - y[0]) / (x[1] - x[0]);
  for (std::size_t i = 1; i + 1 < m; ++i) {
    const double slopeAfter = (y[i + 1] - y[i]) / (x[i + 1] - x[i]);
    const double inverseSpan = 1.0 / (x[i + 1] - x[i - 1]);
    const double sig = (x[i] - x[i - 1]) * inverseSpan;
    const double inverseP = 1.0 / (sig * y2[i - 1] + 2.0);
    y2[i] = (sig - 1.0) * inverseP;
    u[i] = (6.0 * (slopeAfter - slopeBefore) * inverseSpan - sig * u[i - 1]) * inverseP;
    slopeBefore = slopeAfter;
  }
  y2[m - 1] = 0.0;
  for (std::size_t i = m - 1; i-- > 1;)
    y2[i] = y2[i] * y2[i + 1] + u[i];
}

namespace {

// The cubic of interval [x[k], x[k+1]]; also used beyond the ends to extend the end cubics.
double intervalValue(std::span<const double> x, std::span<const double> y,
                     std::span<const double> y2, std::size_t k, double at) {
  const double h = x[k + 1] - x[k];
  const double b = (at - x[k]) / h;
  const double a = 1.0 - b;
  return a * y[k] + b * y[k + 1] +
         ((a * a * a - a) * y2[k] + (b * b * b - b) * y2[k + 1]) * (h * h) / 6.0;
}

// Interval k with x[k] <= at < x[k+1], clamped to the first and last intervals.
std::size_t findInterval(std::span<const double> x, std::size_t m, double at) {
  const auto last = x.begin() + static_cast<std::ptrdiff_t>(m);
  const auto it = std::upper_bound(x.begin() + 1, last - 1, at);
  return static_cast<std::size_t>(it - x.begin()) - 1;
}

std::size_t knotCount(std::span<const double> x, std::span<const double> y,
                      std::span<const double> y2) {
  return std::min({x.size(), y.size(), y2.size()});
}

} // namespace

double splineValue(std::span<const double> x, std::span<const double> y, std::span<const double> y2,
                   double at) {
  const std::size_t m = knotCount(x, y, y2);
  if (m == 0) return std::numeric_limits<double>::quiet_NaN();
  if (m == 1) return y[0];
  return intervalValue(x, y, y2, findInterval(x, m, at), at);
}

SequentialSpline::SequentialSpline(std::span<const double> x, std::span<const double> y,
                                   std::span<const double> y2) {
  const std::size_t m = knotCount(x, y, y2);
  x_ = x.first(m);
  y_ = y.first(m);
  y2_ = y2.first(m);
}

double SequentialSpline::operator()(double at) {
  const std::size_t m = x_.size();
  if (m == 0) return std::numeric_limits<double>::quiet_NaN();
  if (m == 1) return y_[0];
  if (at < x_[interval_] && interval_ > 0) {
    interval_ = findInterval(x_, m, at);
  } else {
    // Walking forward costs the number of knots passed, so a whole sweep is O(m + points).
    while (interval_ + 2 < m && at >= x_[interval_ + 1])
      ++interval_;
  }
  return intervalValue(x_, y_, y2_, interval_, at);
}

} // namespace quelt::numeric
