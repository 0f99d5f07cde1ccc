#pragma once

// What a calibration says beyond its two coefficients: how far each point lies from the line,
// the residual standard deviation, the range of concentrations it was made over, and how sure an
// estimate from it is. Pure functions of the calibration points and the line.
//
// The model is ratio = gain * ln(concentration) + offset, a straight line in x = ln(c). The
// interval of a new single run's concentration is the classical inverse-prediction interval
// (Fieller): the values of x at which the run's ratio meets the edges of the line's 95 %
// prediction band, with the t quantile on n - 2 degrees of freedom; then exponentiated.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace quelt::quant {

struct CalibrationLine {
  double gain = 0;
  double offset = 0;
};

// The model's concentration for a ratio: e^((ratio - offset) / gain), as Estimate computes it.
double concentrationOf(const CalibrationLine& line, double ratio);

// The model's ratio at a concentration: gain * ln(concentration) + offset.
double ratioOf(const CalibrationLine& line, double concentration);

// The ordinary least-squares line of the ratios against ln(concentration): what a fit of the
// model gives. Nothing for fewer than two points or when all concentrations are equal.
std::optional<CalibrationLine> leastSquaresLine(std::span<const double> concentrations,
                                                std::span<const double> ratios);

// Whether the line is the least-squares line of at least three points: it predicts every point
// within 1e-7 of the largest ratio of what the least-squares line predicts. A fit, also one saved
// in a settings file and loaded again, passes; coefficients typed by hand or a table changed
// after the fit do not.
bool isFittedTo(std::span<const double> concentrations, std::span<const double> ratios,
                const CalibrationLine& line);

struct ConcentrationRange {
  double low = 0;
  double high = 0;
};

struct CalibrationStatistics {
  std::size_t n = 0;
  std::vector<double> residuals; // measured minus model ratio, per point in the given order
  double residualSd = 0;         // sqrt(SSE / (n - 2)); NaN for fewer than three points
  double rSquared = 0;           // 1 - SSE / SST; NaN when the ratios are all equal
  ConcentrationRange range;      // lowest and highest calibration concentration
  double meanLog = 0;            // mean of ln(c) over the points
  double sxx = 0;                // sum of (ln(c) - meanLog)^2
  double tQuantile = 0;          // 97.5 % quantile of Student's t on n - 2 degrees; NaN below 3
};

// The statistics of the points (at least one) about the line.
CalibrationStatistics calibrationStatistics(std::span<const double> concentrations,
                                            std::span<const double> ratios,
                                            const CalibrationLine& line);

// The 95 % prediction band of a new single run's ratio at a concentration: the line's ratio
// plus and minus t * s * sqrt(1 + 1/n + (ln(c) - meanLog)^2 / Sxx).
struct RatioBand {
  double low = 0;
  double high = 0;
};
RatioBand predictionBand(const CalibrationStatistics& statistics, const CalibrationLine& line,
                         double concentration);

struct ConcentrationEstimate {
  double value = 0; // concentrationOf(line, ratio)
  // The 95 % prediction interval; nothing when the calibration cannot bound it (the gain is not
  // told apart from 0 at that level, so the band never closes around the ratio).
  std::optional<ConcentrationRange> interval;
  // The estimate lies outside the calibrated range (the ratio outside what the line gives over
  // the calibration points).
  bool extrapolated = false;
};

// The estimate of a new single run with this ratio, for a line fitted to the points of the
// statistics (at least three).
ConcentrationEstimate estimateConcentration(const CalibrationStatistics& statistics,
                                            const CalibrationLine& line, double ratio);

} // namespace quelt::quant
