/*
 * Puts series that share their times onto a uniform grid by natural cubic splines. The entry point
 * cuts all series to common lengths, finds which grid samples lie inside the time span, and sends
 * the series through in groups that reuse the same working storage. Each pass computes the samples
 * inside the span first and then spreads the edge values outward, an order that matters because
 * the holds copy samples the pass has just written.
 */
#include "import/resampling.h"

#include "numeric/spline.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quelt::importing {

// With n = 10, steps 2.3 to 7.8 give a = 3 and b = 7. Steps 2.3 to 2.8 enclose no sample: the
// floor gives 2, which is raised to a = 3.
HoldRange holdRange(double firstStep, double lastStep, int n) {
  const double lastSample = static_cast<double>(std::max(n - 1, 0));
  const auto onGrid = [&](double step) {
    // Clamped while still a double, so that a step far off the grid never reaches the cast to int.
    return static_cast<int>(std::clamp(step, 0.0, lastSample));
  };
  HoldRange range;
  range.a = onGrid(std::ceil(firstStep));
  range.b = std::max(onGrid(std::floor(lastStep)), range.a);
  return range;
}

namespace {

// Before its span a channel takes its first in-span value, after it its last.
void hold(std::span<double> out, HoldRange range) {
  const auto at = [&](int i) { return out.begin() + i; };
  std::fill(at(0), at(range.a), out[static_cast<std::size_t>(range.a)]);
  std::fill(at(range.b + 1), out.end(), out[static_cast<std::size_t>(range.b)]);
}

// Up to kSeriesPerPass series of m points: one elimination over the knots, one sweep over the
// in-span samples (every other sample is overwritten by the hold), then the holds.
bool resamplePass(std::span<const double> x, std::span<const std::span<const double>> y, double q,
                  std::span<const std::span<double>> out, HoldRange range,
                  std::span<double> storage) {
  const std::size_t m = x.size();
  const std::size_t count = y.size();
  // A single point has no spline. Its value goes to sample a, and since a equals b here the holds
  // spread it over the whole grid.
  if (m == 1) {
    bool finite = true;
    for (std::size_t s = 0; s < count; ++s) {
      out[s][static_cast<std::size_t>(range.a)] = y[s][0];
      // The comparison is false for NaN as well, so this one test covers values that are not
      // finite.
      finite = finite && std::abs(y[s][0]) <= kLargestDataValue;
    }
    for (const std::span<double> series : out)
      hold(series, range);
    return finite;
  }
  std::array<std::span<double>, kSeriesPerPass> y2;
  std::array<std::span<const double>, kSeriesPerPass> y2Read;
  for (std::size_t s = 0; s < count; ++s) {
    // The first m doubles are left for the elimination and each series takes the next m, so four
    // series use 5m in all.
    y2[s] = storage.subspan((s + 1) * m, m);
    y2Read[s] = y2[s];
  }
  numeric::naturalSplineSecondDerivatives(x, y, std::span(y2).first(count), storage.first(m));
  const bool finite = numeric::evaluateOnGrid(
      x, y, std::span(y2Read).first(count), q, static_cast<std::size_t>(range.a),
      static_cast<std::size_t>(range.b) + 1, out, kLargestDataValue);
  for (const std::span<double> series : out)
    hold(series, range);
  return finite;
}

} // namespace

bool resampleSeries(std::span<const double> x, std::span<const std::span<const double>> y, double q,
                    std::span<const std::span<double>> out, std::span<double> storage) {
  const std::size_t count = std::min(y.size(), out.size());
  if (count == 0) return true;
  std::size_t m = x.size();
  std::size_t n = out[0].size();
  for (std::size_t s = 0; s < count; ++s) {
    m = std::min(m, y[s].size());
    n = std::min(n, out[s].size());
  }
  // Also guards the reads of x[0] and x[m - 1] below.
  if (m == 0 || n == 0 || storage.size() < resamplingStorage(m)) return false;
  x = x.first(m);
  const HoldRange range = holdRange(x[0] * q, x[m - 1] * q, static_cast<int>(n));
  std::array<std::span<const double>, kSeriesPerPass> values;
  std::array<std::span<double>, kSeriesPerPass> samples;
  bool finite = true;
  for (std::size_t first = 0; first < count; first += kSeriesPerPass) {
    const std::size_t pass = std::min(kSeriesPerPass, count - first);
    for (std::size_t s = 0; s < pass; ++s) {
      values[s] = y[first + s].first(m);
      samples[s] = out[first + s].first(n);
    }
    // The pass stands before the && so that later groups are still resampled after one has failed.
    finite = resamplePass(x, std::span(values).first(pass), q, std::span(samples).first(pass),
                          range, storage) &&
             finite;
  }
  return finite;
}

} // namespace quelt::importing
