#pragma once

#include <cstddef>
#include <span>

namespace quelt::numeric {

// Second derivatives of the natural cubic spline through (x[i], y[i]); x strictly increasing.
// The second derivative at both ends is 0. y2 must have x.size() elements. O(m); one scratch
// allocation of m doubles. Fewer than three knots give all zeros (a straight line or a constant).
void naturalSplineSecondDerivatives(std::span<const double> x, std::span<const double> y,
                                    std::span<double> y2);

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

} // namespace quelt::numeric
