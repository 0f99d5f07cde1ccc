#include "plate/line_fit.h"

#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quelt::plate {

namespace {

// Two-sided 95 %: the upper 2.5 % point of t.
constexpr double kUpperTail = 0.975;

double meanOf(std::span<const double> values) {
  double sum = 0;
  for (double v : values)
    sum += v;
  return sum / static_cast<double>(values.size());
}

double sumOfSquaresAbout(std::span<const double> values, double mean) {
  double sum = 0;
  for (double v : values)
    sum += (v - mean) * (v - mean);
  return sum;
}

} // namespace

std::optional<LineFit> fitLine(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = std::min(x.size(), y.size());
  if (n < 3) return std::nullopt;
  x = x.first(n);
  y = y.first(n);
  LineFit line;
  line.n = n;
  line.meanX = meanOf(x);
  line.sxx = sumOfSquaresAbout(x, line.meanX);
  if (!(line.sxx > 0)) return std::nullopt;
  const double meanY = meanOf(y);
  double sxy = 0;
  for (std::size_t i = 0; i < n; ++i)
    sxy += (x[i] - line.meanX) * (y[i] - meanY);
  line.slope = sxy / line.sxx;
  line.intercept = meanY - line.slope * line.meanX;
  double sse = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double residual = y[i] - (line.slope * x[i] + line.intercept);
    sse += residual * residual;
  }
  const double sst = sumOfSquaresAbout(y, meanY);
  line.residualSd = std::sqrt(sse / static_cast<double>(n - 2));
  line.rSquared = sst > 0 ? 1.0 - sse / sst : std::numeric_limits<double>::quiet_NaN();
  const boost::math::students_t_distribution<double> t(static_cast<double>(n - 2));
  line.tQuantile = boost::math::quantile(t, kUpperTail);
  return line;
}

InversePrediction inversePrediction(const LineFit& line, double meanY, int replicates) {
  InversePrediction prediction;
  const double m = line.slope;
  prediction.x = (meanY - line.intercept) / m;

  // Where meanY meets the band's edges: with u = x - meanX and d the distance of meanY from the
  // line at meanX, (d - m u)^2 = t^2 s^2 (1/k + 1/n + u^2 / Sxx), a quadratic in u whose leading
  // coefficient lambda = m^2 - t^2 s^2 / Sxx must be positive for the band to close.
  const double ts = line.tQuantile * line.residualSd;
  const double lambda = m * m - ts * ts / line.sxx;
  if (!(lambda > 0) || replicates < 1) return prediction;
  const double d = meanY - (m * line.meanX + line.intercept);
  const double c = 1.0 / replicates + 1.0 / static_cast<double>(line.n);
  const double root = ts * std::sqrt(d * d / line.sxx + lambda * c);
  const double u1 = (m * d - root) / lambda;
  const double u2 = (m * d + root) / lambda;
  const Range interval{line.meanX + std::min(u1, u2), line.meanX + std::max(u1, u2)};
  if (std::isfinite(interval.low) && std::isfinite(interval.high)) prediction.interval = interval;
  return prediction;
}

Range predictionBand(const LineFit& line, double x) {
  const double y = line.slope * x + line.intercept;
  const double u = x - line.meanX;
  const double half = line.tQuantile * line.residualSd *
                      std::sqrt(1.0 + 1.0 / static_cast<double>(line.n) + u * u / line.sxx);
  return {y - half, y + half};
}

} // namespace quelt::plate
