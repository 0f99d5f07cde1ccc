#pragma once

#include <cstddef>
#include <limits>
#include <span>

namespace quelt::numeric {

// Second derivatives of the natural cubic spline through (x[i], y[i]); x strictly increasing.
// The second derivative at both ends is 0. y2 must have x.size() elements. O(m); one scratch
// allocation of m doubles. Fewer than three knots give all zeros (a straight line or a constant).
void naturalSplineSecondDerivatives(std::span<const double> x, std::span<const double> y,
                                    std::span<double> y2);

// Splines one pass carries at a time: every series' running state stays in registers. More
// series are taken this many at a time.
inline constexpr std::size_t kSplineBatch = 4;

// The same for several series over the same knots: y2[s] from y[s]. The elimination factors
// depend only on x, so the serial division chain runs once for all of them and each series'
// right-hand side rides along; every y2[s] equals bit for bit what the one-series function
// gives. factors is working storage. The knots used are as many as the shortest of x, factors
// and every y[s] and y2[s] holds.
void naturalSplineSecondDerivatives(std::span<const double> x,
                                    std::span<const std::span<const double>> y,
                                    std::span<const std::span<double>> y2,
                                    std::span<double> factors);

// Value of the spline at one abscissa (binary search for the interval). Outside the knots the end
// cubic is extended. One knot gives its value everywhere; none gives NaN.
double splineValue(std::span<const double> x, std::span<const double> y, std::span<const double> y2,
                   double at);

// Evaluates one spline at non-decreasing abscissae in amortised O(1) a point by walking the
// interval forward. Falls back to a search when an abscissa goes backwards.
class SequentialSpline {
public:
  SequentialSpline(std::span<const double> x, std::span<const double> y,
                   std::span<const double> y2);
  double operator()(double at);

private:
  std::span<const double> x_, y_, y2_;
  std::size_t interval_ = 0;
};

// Several splines over the same knots on the grid whose sample i lies at i / stepsPerUnit:
// out[s][i] for i in [first, end). The interval and the weights of a sample are found once for
// all series; each value equals bit for bit what SequentialSpline gives walking the same
// samples. Returns false when a value is not finite or larger in magnitude than `largest`.
// Knots: as many as the shortest of x and every y[s] and y2[s] holds; end is cut to the
// shortest out[s].
bool evaluateOnGrid(std::span<const double> x, std::span<const std::span<const double>> y,
                    std::span<const std::span<const double>> y2, double stepsPerUnit,
                    std::size_t first, std::size_t end, std::span<const std::span<double>> out,
                    double largest = std::numeric_limits<double>::max());

} // namespace quelt::numeric
