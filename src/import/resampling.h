#pragma once

// Resampling one series of a run onto the uniform time grid.

#include <span>

namespace quelt::importing {

// The grid samples a channel holds on to: a is the first and b the last sample inside the
// channel's own time span. Both lie on the grid (0..n-1), and b is never below a, so a channel
// whose span holds no grid sample takes the value at a everywhere.
struct HoldRange {
  int a = 0;
  int b = 0;
};
HoldRange holdRange(double firstStep, double lastStep, int n);

// Resamples the points (x, y) onto out[0..n-1], sample i lying at x = i / q: the natural cubic
// spline through the points inside the channel's span, its first and last in-span value held
// before and after it. secondDerivatives is working storage of at least x.size() doubles.
// Returns false when a resampled value is not finite (values too large for the arithmetic).
bool resampleSeries(std::span<const double> x, std::span<const double> y, double q,
                    std::span<double> out, std::span<double> secondDerivatives);

} // namespace quelt::importing
