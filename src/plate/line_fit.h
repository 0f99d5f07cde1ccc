#pragma once

// The straight line of a standard curve, TTP = slope * x + intercept with x = log10(quantity),
// its statistics, and the inverse prediction of x from a measured TTP.
//
// The interval of x for the mean TTP of k replicate wells is the classical inverse-prediction
// (Fieller) interval: the values of x at which that mean meets the edges of the line's 95 %
// prediction band for a mean of k new wells, t * s * sqrt(1/k + 1/n + (x - mean x)^2 / Sxx),
// with Student's t on n - 2 degrees of freedom. For k = 1 it is the interval of a single well.

#include <cstddef>
#include <optional>
#include <span>

namespace quelt::plate {

struct LineFit {
  double slope = 0;
  double intercept = 0;
  std::size_t n = 0;
  double meanX = 0;
  double sxx = 0;        // sum of (x - meanX)^2
  double residualSd = 0; // sqrt(SSE / (n - 2))
  double rSquared = 0;   // 1 - SSE / SST; NaN when every y is equal
  double tQuantile = 0;  // 97.5 % point of Student's t on n - 2 degrees
};

// The least-squares line of y on x. None for fewer than three points (no scatter is left to
// judge it by) or when every x is equal.
std::optional<LineFit> fitLine(std::span<const double> x, std::span<const double> y);

struct Range {
  double low = 0;
  double high = 0;
};

struct InversePrediction {
  double x = 0; // (y - intercept) / slope
  // The 95 % interval of x; none when the line cannot bound it (its slope is not told apart
  // from 0 at that level, so the band never closes around y).
  std::optional<Range> interval;
};

// x for the mean y of `replicates` (at least 1) new wells.
InversePrediction inversePrediction(const LineFit& line, double meanY, int replicates);

// The 95 % prediction band of the line at x: where the y of one new well lies, the band whose
// edges inversePrediction meets with one replicate.
Range predictionBand(const LineFit& line, double x);

} // namespace quelt::plate
