#include "quant/early_rise.h"

#include "numeric/peak_detector.h"
#include "numeric/running_minimum.h"
#include "quant/rise_artefacts.h"
#include "quant/rise_scan.h"
#include "quant/rise_window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace quelt::quant::guarded {

namespace {

using rise::at;

// The curve from the window start to its end, reversed in time and turned upside down: a fall
// from a plateau becomes a rise out of a baseline.
RiseScan scanBackwards(const RiseView& view, const Sizes& z, const RiseEvidence& e) {
  const auto length = static_cast<std::size_t>(z.n - e.windowFirst);
  std::vector<double> reversed(length), held(length);
  std::vector<unsigned char> spiked(length);
  for (std::size_t j = 0; j < length; ++j) {
    const auto i = static_cast<std::size_t>(z.n - 1) - j;
    reversed[j] = -view.level()[i];
    spiked[j] = view.spiked()[i];
  }
  numeric::forwardMinimum(reversed, z.scales.hold, held);
  const ScanRange range{z.n - 1 - e.windowLast, z.n - 1 - e.windowFirst, z.baseline, z.peakFit,
                        spiked};
  return scanForRise(reversed, held, range);
}

// Only a fall (seen backwards) that reaches into the stretch the forward scan needs as its first
// baseline means the rise began too early to be seen.
bool risenBeforeWindow(const RiseScan& backwards, const Sizes& z, const RiseEvidence& e) {
  if (!backwards.found) return false;
  const int fallsAt = z.n - 1 - backwards.candidate;
  return fallsAt <= e.windowFirst + 2 * z.baseline + z.scales.hold;
}

// Seen backwards, the curve falls from its plateau to the window's start.
void fallenFromPlateau(const RiseView& view, const Sizes& z, const RiseScan& backwards,
                       RiseEvidence& e) {
  e.call = Call::Positive;
  e.flags.add(Flag::TtpAtWindowStart);
  e.baseline = -backwards.median;
  e.spread = backwards.sigma;
  e.foot = e.crossing = e.windowFirst;
  e.threshold = at(view.level(), e.windowFirst);
  e.end = z.n - 1;
  const double start = *std::min_element(view.level().begin() + e.windowFirst,
                                         view.level().begin() + e.windowFirst + z.scales.hold + 1);
  const double highest = highestHeld(view, e.windowFirst, z);
  e.top = topOf(view, e.windowFirst, highest, e.spread, z.n);
  e.snr = e.spread > 0 ? (highest - start) / e.spread : std::numeric_limits<double>::infinity();
  if (e.snr < kWeakSpreads) e.flags.add(Flag::WeakRise);
}

// Without a baseline anywhere in the window: the curve climbs from the window's first sample (by
// a twentieth of its rise within the first hold), most of its rise lies about one steepest point
// inside the window where it is steeper than half its steepest for a hold or longer, it is less
// than half as steep over the window's last hold and never falls back below the steepest point;
// and the rise is ten times its scatter at least. A drift or an upturn is steepest at the end, a
// step is over within a hold, a hump falls back, noise has no rise to speak of.
bool underWayAtStart(const RiseView& view, const Sizes& z, const SearchSettings& s,
                     RiseEvidence& e) {
  const int first = e.windowFirst;
  const double start = at(view.level(), first);
  const double rise = highestHeld(view, first, z) - start;
  const double climb = at(view.level(), std::min(first + z.scales.hold, z.n - 1)) - start;
  if (!(rise > kThresholdSpreads * view.scatter()) || !(climb > rise / 20)) return false;

  std::optional<numeric::Peak> steepest;
  for (const numeric::Peak& p : numeric::detectPeaks(view.slope(), 0.0, s.width)) {
    const long i = numeric::roundLocation(p.location);
    if (i < first || i > e.windowLast || !std::isfinite(p.amplitude)) continue;
    if (!steepest || p.amplitude > steepest->amplitude) steepest = p;
  }
  if (!steepest) return false;
  const int peak = static_cast<int>(numeric::roundLocation(steepest->location));
  int from = peak, to = peak;
  while (from > first && at(view.slope(), from - 1) >= steepest->amplitude / 2)
    --from;
  while (to < z.n - 1 && at(view.slope(), to + 1) >= steepest->amplitude / 2)
    ++to;
  if (!(at(view.level(), to) - at(view.level(), from) >= rise / 2)) return false;
  // Lasting: steeper than half its steepest for a hold at least (a step is over sooner).
  if (to - from < z.scales.hold) return false;
  // Levelling off by the window's end (a drift or an upturn is steepest there).
  const int last = std::min(e.windowLast, z.n - 1);
  const int lastHold = std::max(peak, last - z.scales.hold);
  const double endSlope = (at(view.level(), last) - at(view.level(), lastHold)) /
                          ((at(view.time(), last) - at(view.time(), lastHold)) * 60.0);
  if (!(endSlope < steepest->amplitude / 2)) return false;
  // Steady: never back below the steepest point's level for a whole hold.
  if (fallsBack(view.level(), peak, at(view.level(), peak), z.scales)) return false;

  e.call = Call::Positive;
  e.flags.add(Flag::TtpAtWindowStart);
  e.baseline = start;
  e.spread = view.scatter();
  e.foot = e.crossing = first;
  e.threshold = start;
  e.end = z.n - 1;
  e.top = topOf(view, first, start + rise, e.spread, z.n);
  e.snr = e.spread > 0 ? rise / e.spread : std::numeric_limits<double>::infinity();
  return true;
}

} // namespace

bool riseBeforeWindow(const RiseView& view, const Sizes& z, const SearchSettings& s,
                      RiseEvidence& e) {
  if (const RiseScan backwards = scanBackwards(view, z, e); risenBeforeWindow(backwards, z, e)) {
    fallenFromPlateau(view, z, backwards, e);
    return true;
  }
  return underWayAtStart(view, z, s, e);
}

} // namespace quelt::quant::guarded
