/*
 * Fits a straight line of ratio against ln(concentration), tests whether a given line is that fit,
 * and turns the scatter about it into bands and intervals. calibrationStatistics condenses the
 * points into one summary, which predictionBand and estimateConcentration then read, so both need
 * the line the summary was made with. Spans of unequal length are cut to the shorter. One or two
 * points leave NaN in the summary, which carries into the band and withholds the interval.
 */
#include "quant/calibration_statistics.h"

#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quelt::quant {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Two-sided 95 %: the upper 2.5 % point of t.
constexpr double kUpperTail = 0.975;
// How closely a fitted line must predict the points of the least-squares line, relative to the
// largest predicted ratio. The fit converges far closer; four or five typed digits miss it.
constexpr double kFitTolerance = 1e-7;

double meanOf(std::span<const double> values) {
  double sum = 0;
  for (double v : values)
    sum += v;
  return sum / static_cast<double>(values.size());
}

std::vector<double> logsOf(std::span<const double> concentrations) {
  std::vector<double> logs(concentrations.size());
  std::transform(concentrations.begin(), concentrations.end(), logs.begin(),
                 [](double c) { return std::log(c); });
  return logs;
}

double sumOfSquaresAbout(std::span<const double> values, double mean) {
  double sum = 0;
  for (double v : values)
    sum += (v - mean) * (v - mean);
  return sum;
}

double modelRatio(const CalibrationLine& line, double logConcentration) {
  return line.gain * logConcentration + line.offset;
}

double tQuantileFor(std::size_t n) {
  // n is unsigned, so n - 2 would wrap around below 2, and at 2 the distribution would have no
  // degrees of freedom. Three points leave one degree, where t is about 12.7.
  if (n < 3) return kNaN;
  const boost::math::students_t_distribution<double> t(static_cast<double>(n - 2));
  return boost::math::quantile(t, kUpperTail);
}

} // namespace

double concentrationOf(const CalibrationLine& line, double ratio) {
  return std::exp((ratio - line.offset) / line.gain);
}

double ratioOf(const CalibrationLine& line, double concentration) {
  return modelRatio(line, std::log(concentration));
}

std::optional<CalibrationLine> leastSquaresLine(std::span<const double> concentrations,
                                                std::span<const double> ratios) {
  const std::size_t n = std::min(concentrations.size(), ratios.size());
  if (n < 2) return std::nullopt;
  const std::vector<double> x = logsOf(concentrations.first(n));
  const auto y = ratios.first(n);
  const double meanX = meanOf(x);
  const double meanY = meanOf(y);
  const double sxx = sumOfSquaresAbout(x, meanX);
  // The negated test also turns away a NaN sum, which a zero or negative concentration produces
  // through its logarithm.
  if (!(sxx > 0)) return std::nullopt;
  double sxy = 0;
  for (std::size_t i = 0; i < n; ++i)
    sxy += (x[i] - meanX) * (y[i] - meanY);
  // For x = 0, 1, 2 and y = 1, 3, 5, sxy is 4 and sxx is 2: the gain is 2 and the offset 3 - 2 * 1
  // = 1.
  const double gain = sxy / sxx;
  return CalibrationLine{gain, meanY - gain * meanX};
}

bool isFittedTo(std::span<const double> concentrations, std::span<const double> ratios,
                const CalibrationLine& line) {
  const std::size_t n = std::min(concentrations.size(), ratios.size());
  if (n < 3) return false;
  const auto fit = leastSquaresLine(concentrations, ratios);
  if (!fit) return false;
  const std::vector<double> x = logsOf(concentrations.first(n));
  double largest = 0;
  for (double xi : x)
    largest = std::max(largest, std::abs(modelRatio(*fit, xi)));
  // Written so that a line that is not a number never passes.
  return std::all_of(x.begin(), x.end(), [&](double xi) {
    // The tolerance scales with the largest prediction: if that is 5, each point may differ by
    // 5e-7.
    return std::abs(modelRatio(line, xi) - modelRatio(*fit, xi)) <= kFitTolerance * largest;
  });
}

CalibrationStatistics calibrationStatistics(std::span<const double> concentrations,
                                            std::span<const double> ratios,
                                            const CalibrationLine& line) {
  CalibrationStatistics s;
  s.n = std::min(concentrations.size(), ratios.size());
  // Without points there is no lowest or highest concentration to dereference below.
  if (s.n == 0) return s;
  const std::vector<double> x = logsOf(concentrations.first(s.n));
  double sse = 0;
  for (std::size_t i = 0; i < s.n; ++i) {
    const double residual = ratios[i] - modelRatio(line, x[i]);
    s.residuals.push_back(residual);
    sse += residual * residual;
  }
  // Two degrees of freedom go to the gain and offset. Residuals 0.1, -0.2, 0.1 give sqrt(0.06 /
  // 1), about 0.245.
  s.residualSd = s.n >= 3 ? std::sqrt(sse / static_cast<double>(s.n - 2)) : kNaN;
  const double sst = sumOfSquaresAbout(ratios.first(s.n), meanOf(ratios.first(s.n)));
  // Goes negative when the given line predicts the ratios worse than their mean does.
  s.rSquared = sst > 0 ? 1.0 - sse / sst : kNaN;
  const auto [low, high] =
      std::minmax_element(concentrations.begin(), concentrations.begin() + static_cast<long>(s.n));
  s.range = {*low, *high};
  s.meanLog = meanOf(x);
  s.sxx = sumOfSquaresAbout(x, s.meanLog);
  s.tQuantile = tQuantileFor(s.n);
  return s;
}

RatioBand predictionBand(const CalibrationStatistics& s, const CalibrationLine& line,
                         double concentration) {
  const double x = std::log(concentration);
  const double n = static_cast<double>(s.n);
  // Under the root, 1 stands for the new run's own scatter, 1/n for the uncertainty of the line's
  // height and the last term for that of its gain, so the band is narrowest at meanLog.
  const double halfWidth = s.tQuantile * s.residualSd *
                           std::sqrt(1.0 + 1.0 / n + (x - s.meanLog) * (x - s.meanLog) / s.sxx);
  const double centre = modelRatio(line, x);
  return {centre - halfWidth, centre + halfWidth};
}

ConcentrationEstimate estimateConcentration(const CalibrationStatistics& s,
                                            const CalibrationLine& line, double ratio) {
  ConcentrationEstimate estimate;
  estimate.value = concentrationOf(line, ratio);
  estimate.extrapolated = estimate.value < s.range.low || estimate.value > s.range.high;

  // Where the ratio meets the band's edges: with u = x - meanLog and d the ratio's distance from
  // the line at meanLog, (d - g u)^2 = t^2 s^2 (1 + 1/n + u^2 / Sxx), a quadratic in u whose
  // leading coefficient lambda = g^2 - t^2 s^2 / Sxx must be positive for the band to close.
  const double g = line.gain;
  const double ts = s.tQuantile * s.residualSd;
  const double lambda = g * g - ts * ts / s.sxx;
  // A NaN lambda also leaves here, so the estimate keeps its value and extrapolated flag but has
  // no interval.
  if (!(lambda > 0)) return estimate;
  const double d = ratio - modelRatio(line, s.meanLog);
  const double n = static_cast<double>(s.n);
  // The quadratic's discriminant, rearranged so that no term under the root is negative once
  // lambda is. With g = 2, ts = 1, Sxx = 4, n = 4 and d = 0, lambda is 3.75, root about 2.165 and
  // u about -0.577 and 0.577.
  const double root = ts * std::sqrt(d * d / s.sxx + lambda * (1.0 + 1.0 / n));
  const double u1 = (g * d - root) / lambda;
  const double u2 = (g * d + root) / lambda;
  const double low = std::exp(s.meanLog + std::min(u1, u2));
  const double high = std::exp(s.meanLog + std::max(u1, u2));
  // The exponential can overflow for a nearly flat line; an infinite bound is reported as no
  // interval.
  if (std::isfinite(low) && std::isfinite(high)) estimate.interval = ConcentrationRange{low, high};
  return estimate;
}

} // namespace quelt::quant
