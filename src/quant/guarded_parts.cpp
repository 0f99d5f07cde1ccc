/*
 * Converts times into sample counts and locates the top of a rise, for the rise rules to share.
 */
#include "quant/guarded_parts.h"

#include "numeric/running_minimum.h"
#include "quant/rise_scan.h"
#include "quant/rise_window.h"

#include <algorithm>
#include <vector>

namespace quelt::quant::guarded {

using rise::at;

Sizes sizesOf(const ChannelCurves& c, const SearchSettings& s, double readingInterval) {
  Sizes z{rise::sampleCount(c), std::max(s.width, 1), 2 * std::max(s.width, 1), {}};
  const double spacing = z.n > 1 ? (at(c.time, z.n - 1) - at(c.time, 0)) / (z.n - 1) : 0.0;
  // Samples per reading: readings 0.5 minutes apart on a 0.1 minute grid give 5. An unknown
  // interval of 0 keeps the default reading scale.
  const double perReading = spacing > 0 ? readingInterval / spacing : 0.0;
  // Limited to the block: readings in the wrong time unit can lie further apart than the run.
  if (perReading > 1) z.scales.reading = static_cast<int>(std::min<double>(perReading + 0.5, z.n));
  // A hold lasts at least one peak fit, however dense the readings are.
  z.scales.hold = std::max(z.peakFit, std::min(kHoldReadings * z.scales.reading, z.n));
  return z;
}

double highestHeld(const RiseView& view, int first, const Sizes& z) {
  std::vector<double> held(view.level().size());
  numeric::forwardMinimum(view.level(), z.peakFit, held);
  return rise::maximumOver(held, first, std::max(first, z.n - 1 - z.peakFit));
}

int topOf(const RiseView& view, int from, double highest, double spread, int n) {
  for (int j = from; j < n; ++j)
    if (at(view.level(), j) >= highest - kThresholdSpreads * spread) return j;
  // Reached when no sample comes close enough, so callers still get a valid index.
  return n - 1;
}

} // namespace quelt::quant::guarded
