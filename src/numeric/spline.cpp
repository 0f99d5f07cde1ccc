#include "numeric/spline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace quelt::numeric {

namespace {

// Interval k with x[k] <= at < x[k+1], clamped to the first and last intervals.
std::size_t findInterval(std::span<const double> x, std::size_t m, double at) {
  const auto last = x.begin() + static_cast<std::ptrdiff_t>(m);
  const auto it = std::upper_bound(x.begin() + 1, last - 1, at);
  return static_cast<std::size_t>(it - x.begin()) - 1;
}

// The interval of the next abscissa of a sweep that was in interval k (m >= 2 knots). Walking
// forward costs the number of knots passed, so a whole sweep is O(m + points).
std::size_t walkTo(std::span<const double> x, std::size_t k, double at) {
  const std::size_t m = x.size();
  if (at < x[k] && k > 0) return findInterval(x, m, at);
  while (k + 2 < m && at >= x[k + 1])
    ++k;
  return k;
}

// Where an abscissa lies in its interval [x[k], x[k+1]]: the weights of the cubic there. Also
// used beyond the ends to extend the end cubics.
struct Weights {
  std::size_t k;
  double a, b, cubicA, cubicB, hh;

  Weights(std::span<const double> x, std::size_t interval, double at) : k(interval) {
    const double h = x[k + 1] - x[k];
    b = (at - x[k]) / h;
    a = 1.0 - b;
    cubicA = a * a * a - a;
    cubicB = b * b * b - b;
    hh = h * h;
  }
  double value(std::span<const double> y, std::span<const double> y2) const {
    return a * y[k] + b * y[k + 1] + (cubicA * y2[k] + cubicB * y2[k + 1]) * hh / 6.0;
  }
};

} // namespace

void naturalSplineSecondDerivatives(std::span<const double> x, std::span<const double> y,
                                    std::span<double> y2) {
  const std::array<std::span<const double>, 1> ys{y};
  const std::array<std::span<double>, 1> y2s{y2};
  std::vector<double> factors(x.size());
  naturalSplineSecondDerivatives(x, ys, y2s, factors);
}

void naturalSplineSecondDerivatives(std::span<const double> x,
                                    std::span<const std::span<const double>> y,
                                    std::span<const std::span<double>> y2,
                                    std::span<double> factors) {
  const std::size_t count = std::min(y.size(), y2.size());
  std::size_t m = std::min(x.size(), factors.size());
  for (std::size_t s = 0; s < count; ++s)
    m = std::min({m, y[s].size(), y2[s].size()});
  if (m == 0) return;
  for (std::size_t s = 0; s < count; ++s) {
    y2[s][0] = 0.0;
    y2[s][m - 1] = 0.0;
  }
  if (m < 3) return;

  // Tridiagonal elimination (Thomas). The reduced super-diagonal (factor) depends only on the
  // knots; each series' reduced right-hand side is kept in its y2 on the way down and turned
  // into its second derivatives on the way back. The divisions that do not depend on the knot
  // before are made first, in loops of their own that the compiler may run several knots at a
  // time: the slopes of every interval, kept in y2 until the sweep replaces them, and the
  // inverse spans, kept in factor. Only 1 / p is left on the serial chain of the sweep.
  const std::span<double> factor = factors.first(m);
  for (std::size_t s = 0; s < count; ++s)
    for (std::size_t i = 0; i + 1 < m; ++i)
      y2[s][i] = (y[s][i + 1] - y[s][i]) / (x[i + 1] - x[i]);
  for (std::size_t i = 1; i + 1 < m; ++i)
    factor[i] = 1.0 / (x[i + 1] - x[i - 1]);

  std::vector<double> slope(count); // of each series' interval before knot i
  for (std::size_t s = 0; s < count; ++s) {
    slope[s] = y2[s][0];
    y2[s][0] = 0.0;
  }
  factor[0] = 0.0;
  double factorBefore = 0.0;
  for (std::size_t i = 1; i + 1 < m; ++i) {
    const double inverseSpan = factor[i];
    const double sig = (x[i] - x[i - 1]) * inverseSpan;
    const double inverseP = 1.0 / (sig * factorBefore + 2.0);
    factor[i] = factorBefore = (sig - 1.0) * inverseP;
    for (std::size_t s = 0; s < count; ++s) {
      const double slopeAfter = y2[s][i];
      y2[s][i] = (6.0 * (slopeAfter - slope[s]) * inverseSpan - sig * y2[s][i - 1]) * inverseP;
      slope[s] = slopeAfter;
    }
  }
  // Back substitution, one series at a time so that each carries its value in a register.
  for (std::size_t s = 0; s < count; ++s) {
    double after = y2[s][m - 1];
    for (std::size_t i = m - 1; i-- > 1;)
      y2[s][i] = after = factor[i] * after + y2[s][i];
  }
}

double splineValue(std::span<const double> x, std::span<const double> y, std::span<const double> y2,
                   double at) {
  const std::size_t m = std::min({x.size(), y.size(), y2.size()});
  if (m == 0) return std::numeric_limits<double>::quiet_NaN();
  if (m == 1) return y[0];
  return Weights(x, findInterval(x, m, at), at).value(y, y2);
}

SequentialSpline::SequentialSpline(std::span<const double> x, std::span<const double> y,
                                   std::span<const double> y2) {
  const std::size_t m = std::min({x.size(), y.size(), y2.size()});
  x_ = x.first(m);
  y_ = y.first(m);
  y2_ = y2.first(m);
}

double SequentialSpline::operator()(double at) {
  const std::size_t m = x_.size();
  if (m == 0) return std::numeric_limits<double>::quiet_NaN();
  if (m == 1) return y_[0];
  interval_ = walkTo(x_, interval_, at);
  return Weights(x_, interval_, at).value(y_, y2_);
}

bool evaluateOnGrid(std::span<const double> x, std::span<const std::span<const double>> y,
                    std::span<const std::span<const double>> y2, double stepsPerUnit,
                    std::size_t first, std::size_t end, std::span<const std::span<double>> out,
                    double largest) {
  const std::size_t count = std::min({y.size(), y2.size(), out.size()});
  std::size_t m = x.size();
  for (std::size_t s = 0; s < count; ++s) {
    m = std::min({m, y[s].size(), y2[s].size()});
    end = std::min(end, out[s].size());
  }
  if (m < 2) return false;
  x = x.first(m);
  bool within = true; // NaN fails the comparison, and so does an infinity
  std::size_t k = 0;
  for (std::size_t i = first; i < end; ++i) {
    const double at = static_cast<double>(i) / stepsPerUnit;
    k = walkTo(x, k, at);
    const Weights w(x, k, at);
    for (std::size_t s = 0; s < count; ++s) {
      const double value = w.value(y[s], y2[s]);
      within = within && std::abs(value) <= largest;
      out[s][i] = value;
    }
  }
  return within;
}

} // namespace quelt::numeric
