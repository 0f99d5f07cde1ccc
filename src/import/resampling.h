#pragma once

// Resampling the series of a run onto the uniform time grid.

#include <cstddef>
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

// The largest magnitude a resampled value may have. No reader gives values anywhere near it, and
// below it no stage can overflow whatever the settings: filtering (at most a few times the
// input), averaging up to 32,000 samples, differentiating at a 1 ms step (a factor of 60,000 per
// minute) leave a margin of more than 10^40 to the largest double.
inline constexpr double kLargestDataValue = 1e250;

// Series resampled in one pass over the knots and one over the grid; more are taken this many
// at a time. It bounds the working storage, which holds the elimination's factors and the second
// derivatives of one pass.
inline constexpr std::size_t kSeriesPerPass = 4;

// Working storage resampleSeries needs for series of m points.
constexpr std::size_t resamplingStorage(std::size_t m) {
  return (kSeriesPerPass + 1) * m;
}

// Resamples series over the same times x onto out[s][0..n-1], sample i lying at x = i / q: the
// natural cubic spline through the points inside the channel's span, its first and last in-span
// value held before and after it. Each series comes out as if resampled alone. n is the shortest
// out[s], and the points are as many as the shortest of x and y[s] holds; storage holds at least
// resamplingStorage(points) doubles. Returns false when a resampled value is not finite (values
// too large for the arithmetic) or larger in magnitude than kLargestDataValue, and when there are
// no points, no samples or too little storage.
bool resampleSeries(std::span<const double> x, std::span<const std::span<const double>> y, double q,
                    std::span<const std::span<double>> out, std::span<double> storage);

} // namespace quelt::importing
