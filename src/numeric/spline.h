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

// The same for several series over the same knots, y2[s] from y[s], each exactly as the
// one-series function gives it: the elimination's factors depend only on the knots and are
// worked out once, into factors (working storage). The knots used are as many as the shortest of
// x, factors, y[s] and y2[s] hold.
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

// Several splines over the same knots (at least two) at the grid samples i = first..end-1,
// sample i lying at x = i / stepsPerUnit: out[s][i], each value exactly what SequentialSpline
// gives walking the same samples. The interval and the weights of a sample are found once for
// all series. Returns false when a value is not finite or larger in magnitude than `largest`.
bool evaluateOnGrid(std::span<const double> x, std::span<const std::span<const double>> y,
                    std::span<const std::span<const double>> y2, double stepsPerUnit,
                    std::size_t first, std::size_t end, std::span<const std::span<double>> out,
                    double largest = std::numeric_limits<double>::max());

} // namespace quelt::numeric
