#include "quant/guarded_rise.h"

#include "numeric/peak_detector.h"
#include "numeric/running_minimum.h"
#include "quant/early_rise.h"
#include "quant/guarded_parts.h"
#include "quant/rise_artefacts.h"
#include "quant/rise_scan.h"
#include "quant/rise_window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace quelt::quant {

namespace {

using rise::at;

using guarded::highestHeld;
using guarded::Sizes;
using guarded::sizesOf;
using guarded::topOf;

// A steady rise never falls back for a whole reading by more than this many spreads below a
// level it has reached: the rising edge of a spike or a hump does.
constexpr double kSteadySpreads = 3.0;
// More steps than this in one window: the curve is no baseline at all.
constexpr int kMostSteps = 8;

// What the scan through the window made of the curve: the accepted candidate (found) or the
// last one tried, and where the accepted rise left the baseline.
struct ScanOutcome {
  RiseScan scan;
  int foot = -1;
};

int footOf(std::span<const double> level, const RiseScan& scan, int windowFirst) {
  int foot = scan.candidate;
  while (foot > windowFirst && at(level, foot) > scan.median)
    --foot;
  return foot;
}

// Scans the window for a rise that holds, passing over humps that fall back and taking steps
// out of the curve (the search then starts again on the curve without them).
ScanOutcome findRise(RiseView& view, const ScanRange& range, const Sizes& z, RiseEvidence& e) {
  for (int steps = 0;; ++steps) {
    RiseScanner scanner(view.level(), view.held(), range);
    ScanOutcome s{scanner.next(0)};
    while (s.scan.found) {
      s.foot = footOf(view.level(), s.scan, range.first);
      const auto back = fallsBack(view.level(), s.scan.candidate, s.scan.threshold, z.scales);
      if (!back) break;
      s.scan = scanner.next(*back);
    }
    if (!s.scan.found) return s;
    const auto step = stepAt(view.level(), s.foot, s.scan.candidate, z.scales);
    if (!step) return s;
    e.flags.add(Flag::Step);
    if (steps == kMostSteps) {
      s.scan.found = false;
      return s;
    }
    view.removeStep(*step);
  }
}

// The first sample from the foot on from which the curve holds above `threshold`.
int crossingOf(const RiseView& view, double threshold, const RiseEvidence& e, const Sizes& z) {
  int j = e.foot;
  while (j < z.n - 1 - z.scales.hold && !(at(view.held(), j) > threshold))
    ++j;
  return j;
}

void riseFromBaseline(const RiseView& view, const Sizes& z, const ScanOutcome& s, RiseEvidence& e) {
  const RiseScan& scan = s.scan;
  e.call = Call::Positive;
  e.baseline = scan.median;
  e.spread = scan.sigma;
  e.foot = s.foot;
  e.end = z.n - 1;
  const double highest = highestHeld(view, scan.candidate, z);
  e.top = topOf(view, scan.candidate, highest, e.spread, z.n);
  e.snr =
      e.spread > 0 ? (highest - e.baseline) / e.spread : std::numeric_limits<double>::infinity();
  if (e.snr < kWeakSpreads) e.flags.add(Flag::WeakRise);

  e.threshold = scan.threshold;
  e.crossing = crossingOf(view, scan.threshold, e, z);
}

// The level methods' threshold: a tenth of the rise's amplitude above the baseline the scan
// measured the rise from, and at least the detection threshold. The amplitude is twice the
// height of the steepest point, where a sigmoid stands halfway up: a run that ends before the
// plateau shows the steepest point but not the plateau.
void setLevelThreshold(const RiseView& view, const Sizes& z, const RiseScan& scan,
                       RiseEvidence& e) {
  const double base = scan.threshold - kThresholdSpreads * scan.sigma;
  const double amplitude = 2 * (at(view.level(), e.peak.index) - base);
  const double threshold = base + kAmplitudeFraction * amplitude;
  if (!(threshold > scan.threshold)) return;
  const int crossing = crossingOf(view, threshold, e, z);
  // A curve that has not come to that level by Pos End Time keeps the detection threshold.
  if (crossing > e.windowLast) return;
  e.threshold = threshold;
  e.crossing = crossing;
}

// steady[i - first]: from sample i up to the top, the curve never stays a whole reading below
// its level at i by more than kSteadySpreads spreads.
std::vector<char> steadySamples(const RiseView& view, int first, int last, const Sizes& z,
                                const RiseEvidence& e) {
  const auto n = static_cast<std::size_t>(z.n);
  std::vector<double> negated(n), highest(n);
  for (std::size_t j = 0; j < n; ++j)
    negated[j] = -view.level()[j];
  numeric::forwardMinimum(negated, z.scales.reading, highest); // minus the highest over a reading
  const int lastHeld = std::min(e.top, z.n - 1 - z.scales.reading);
  std::vector<char> steady(static_cast<std::size_t>(std::max(0, last - first + 1)));
  double lowestAhead = std::numeric_limits<double>::infinity();
  for (int i = std::max(last, lastHeld); i >= first; --i) {
    if (i <= last)
      steady[static_cast<std::size_t>(i - first)] =
          lowestAhead >= at(view.level(), i) - kSteadySpreads * e.spread;
    if (i <= lastHeld) lowestAhead = std::min(lowestAhead, -highest[static_cast<std::size_t>(i)]);
  }
  return steady;
}

// The first derivative peak of the steady rise at least half as steep as its steepest slope;
// without one, its steepest sample. Only where the curve has risen out of its baseline for good
// (from the crossing on): the spline's ripple around a spike in the foot does not count.
void findSteepestPoint(const RiseView& view, const SearchSettings& s, const Sizes& z,
                       RiseEvidence& e) {
  const int first = e.crossing;
  const int slopeLast = std::max(first, std::min(e.top, e.windowLast));
  const int peakLast = std::min(e.end, e.windowLast);
  const int last = std::max(slopeLast, peakLast);
  const std::vector<char> steady = steadySamples(view, first, last, z, e);
  const auto isSteady = [&](long i) { return steady[static_cast<std::size_t>(i - first)] != 0; };

  int steepest = first;
  for (int i = first; i <= slopeLast; ++i)
    if (isSteady(i) && at(view.slope(), i) > at(view.slope(), steepest)) steepest = i;
  e.peak.threshold = at(view.slope(), steepest) / 2;

  for (const numeric::Peak& p : numeric::detectPeaks(view.slope(), e.peak.threshold, s.width)) {
    if (!std::isfinite(p.amplitude)) continue;
    const long i = numeric::roundLocation(p.location);
    if (i < first || i > peakLast || !isSteady(i)) continue;
    e.peak.index = static_cast<int>(i);
    e.peak.height = p.amplitude;
    e.peak.fitted = true;
    return;
  }
  e.peak.index = steepest;
  e.peak.height = at(view.slope(), steepest);
  // Still steepening where the window or the confirmable data end: the peak lies beyond them.
  const int lastSeen = std::min(e.windowLast, z.n - 1 - z.peakFit);
  if (steepest >= lastSeen - s.width / 2) e.flags.add(Flag::RiseUnfinished);
}

void noRise(const RiseView& view, const Sizes& z, const RiseScan& scan, RiseEvidence& e) {
  e.call = Call::Negative;
  // The baseline of the last sample the scan tried: the first half of the window.
  e.baseline = scan.median;
  e.spread = scan.sigma;
  const int lastHeld = std::min(e.windowLast, z.n - 1 - z.scales.hold);
  const double highest = rise::maximumOver(view.held(), e.windowFirst, lastHeld);
  e.snr = e.spread > 0 ? std::max(0.0, (highest - e.baseline) / e.spread) : 0.0;
  // Past the last sample that could still be confirmed, the curve already stands above the
  // threshold the scan ended with.
  for (int j = lastHeld + 1; j <= e.windowLast; ++j)
    if (at(view.level(), j) > scan.threshold) {
      e.flags.add(Flag::LateRise);
      break;
    }
}

// The baseline where the rise leaves it: the median of the last shortest baseline (two peak
// fits) before the foot, leaving out spikes. A drifting baseline is met where the rise leaves
// it, not where it stood at Norm Time, and a step or a deviant reading further back does not
// count.
void setFootLevel(const RiseView& view, const Sizes& z, RiseEvidence& e) {
  std::vector<double> levels;
  for (int i = std::max(e.windowFirst, e.foot - z.baseline); i <= e.foot; ++i)
    if (view.spiked()[static_cast<std::size_t>(i)] == 0) levels.push_back(at(view.level(), i));
  if (levels.empty()) {
    e.footLevel = at(view.level(), e.windowFirst);
    return;
  }
  const auto middle = levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2);
  std::nth_element(levels.begin(), middle, levels.end());
  e.footLevel = *middle;
}

// A spike the view took out where it could have mattered: in the window, up to the top of the
// rise (or anywhere in the window without one).
void flagSpikes(const RiseView& view, RiseEvidence& e) {
  const int last = e.call == Call::Positive ? std::min(e.top, e.windowLast) : e.windowLast;
  if (view.spikeBetween(e.windowFirst, last)) e.flags.add(Flag::Spike);
}

// The view of the curves from the window on, and from as far before it as they stay finite.
RiseView viewOf(const ChannelCurves& c, const Sizes& z, const RiseEvidence& e) {
  const auto n = static_cast<std::size_t>(z.n);
  const ChannelCurves curves{c.time.first(n), c.level.first(n), c.slope.first(n)};
  int first = e.windowFirst;
  while (first > 0 && std::isfinite(at(c.time, first - 1)) &&
         std::isfinite(at(c.level, first - 1)) && std::isfinite(at(c.slope, first - 1)))
    --first;
  return RiseView(curves, first, z.scales);
}

} // namespace

RiseEvidence assessGuardedRise(const ChannelCurves& curves, const SearchSettings& settings,
                               double readingInterval) {
  RiseEvidence e;
  const Sizes z = sizesOf(curves, settings, readingInterval);
  rise::findWindow(curves, settings, z.n, e);
  if (rise::readingsTooSparse(curves, z.n, z.peakFit, readingInterval))
    e.flags.add(Flag::TimeScaleSuspect);
  if (!rise::searchable(curves, settings, z.n, z.baseline, z.scales.hold, e)) return e;

  RiseView view = viewOf(curves, z, e);
  const ScanRange range{e.windowFirst, e.windowLast, z.baseline, z.peakFit, view.spiked()};
  const ScanOutcome forwards = findRise(view, range, z, e);
  if (forwards.scan.found) {
    riseFromBaseline(view, z, forwards, e);
    findSteepestPoint(view, settings, z, e);
    setLevelThreshold(view, z, forwards.scan, e);
    setFootLevel(view, z, e);
    flagSpikes(view, e);
    return e;
  }
  // Without a baseline in front of the rise, the tangent meets the level at Norm Time.
  e.footLevel = at(view.level(), e.windowFirst);
  if (guarded::riseBeforeWindow(view, z, settings, e)) {
    findSteepestPoint(view, settings, z, e);
  } else {
    noRise(view, z, forwards.scan, e);
  }
  flagSpikes(view, e);
  return e;
}

} // namespace quelt::quant
