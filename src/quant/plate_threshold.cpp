/*
 * Sets one crossing height for a group of wells and finds where each one reaches it. Every well is
 * judged first, because the height depends on the amplitudes and spreads of all the positive ones;
 * a second pass then looks for the crossings. Judgements keep the order of the wells, so one index
 * pairs the two.
 */
#include "quant/plate_threshold.h"

#include "numeric/running_minimum.h"
#include "quant/guarded_parts.h"
#include "quant/guarded_rise.h"
#include "quant/rise_scan.h"

#include <algorithm>
#include <cmath>

namespace quelt::quant {

namespace {

struct Judged {
  RiseEvidence evidence;
  double amplitude = 0; // twice the height of the steepest point above the baseline
};

Judged judge(const PlateWellCurves& well, const SearchSettings& settings) {
  Judged j{assessGuardedRise(well.curves, settings, well.readingInterval)};
  const RiseEvidence& e = j.evidence;
  // A symmetric sigmoid is steepest halfway up, hence the doubling. Otherwise the amplitude stays
  // 0, which keeps the well out of the common threshold.
  if (e.call == Call::Positive && e.peak.index >= 0)
    j.amplitude = 2 * (well.curves.level[static_cast<std::size_t>(e.peak.index)] - e.baseline);
  return j;
}

// The highest level in every positive well's exponential phase, and never within ten spreads of
// any one's noise.
double commonThreshold(const std::vector<Judged>& judged) {
  double lowest = std::numeric_limits<double>::infinity();
  double noise = 0;
  bool any = false;
  for (const Judged& j : judged) {
    if (j.evidence.call != Call::Positive || !(j.amplitude > 0)) continue;
    any = true;
    lowest = std::min(lowest, kAmplitudeFraction * j.amplitude);
    noise = std::max(noise, kThresholdSpreads * j.evidence.spread);
  }
  // The noise floor wins over the exponential limit: tenths of 100 and 40 with floors of 20 and 50
  // give max(40, 50) = 50. NaN makes crossWell return without a crossing.
  return any ? std::max(lowest, noise) : std::numeric_limits<double>::quiet_NaN();
}

PlateWell crossWell(const PlateWellCurves& well, const Judged& judged, const SearchSettings& s,
                    double threshold) {
  const RiseEvidence& e = judged.evidence;
  PlateWell out{e.call, e.baseline, std::nullopt, std::nullopt, e.flags};
  if (e.call != Call::Positive || !std::isfinite(threshold)) return out;
  const guarded::Sizes z = guarded::sizesOf(well.curves, s, well.readingInterval);
  const auto level = well.curves.level.first(static_cast<std::size_t>(z.n));
  std::vector<double> held(level.size());
  numeric::forwardMinimum(level, z.scales.hold, held);
  // A held value is the lowest level over the hold starting at that sample, so a brief excursion
  // above the threshold does not count. A negative foot starts the search at sample 0.
  for (int i = std::max(e.foot, 0); i <= e.windowLast; ++i)
    if (held[static_cast<std::size_t>(i)] > e.baseline + threshold) {
      out.crossing = i;
      out.ttp = well.curves.time[static_cast<std::size_t>(i)];
      return out;
    }
  // The curve does not hold above the plate's threshold inside the window.
  out.flags.add(Flag::RiseUnfinished);
  return out;
}

} // namespace

PlateThreshold plateThreshold(std::span<const PlateWellCurves> wells,
                              const SearchSettings& settings) {
  SearchSettings s = settings;
  // Set on a copy, whatever the caller chose, so that all wells are judged alike.
  s.autoThreshold = true;
  s.artefactRules = true;
  std::vector<Judged> judged;
  judged.reserve(wells.size());
  for (const PlateWellCurves& well : wells)
    judged.push_back(judge(well, s));
  PlateThreshold plate;
  plate.threshold = commonThreshold(judged);
  for (std::size_t k = 0; k < wells.size(); ++k)
    plate.wells.push_back(crossWell(wells[k], judged[k], s, plate.threshold));
  return plate;
}

} // namespace quelt::quant
