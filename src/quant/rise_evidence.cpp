#include "quant/rise_evidence.h"

#include "numeric/peak_detector.h"
#include "numeric/running_minimum.h"
#include "quant/guarded_rise.h"
#include "quant/rise_scan.h"
#include "quant/rise_window.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace quelt::quant {

namespace {

using rise::at;
using rise::maximumOver;

struct Sizes {
  int n;        // samples of the block
  int sustain;  // a rise must stay up this long: one peak fit (a quarter of the Peak Width)
  int baseline; // the shortest baseline a threshold is built from: two peak fits
};

// Where the rise ends (the curve falls back below the threshold) and where it reaches the
// neighbourhood of its highest sustained level; then its signal-to-noise figure.
void measureRise(const ChannelCurves& c, const Sizes& z, std::span<const double> sustained,
                 double floor, RiseEvidence& e) {
  e.end = z.n - 1;
  for (int j = e.crossing + 1; j < z.n; ++j)
    if (at(c.level, j) < e.threshold) {
      e.end = j - 1;
      break;
    }
  const double highest =
      maximumOver(sustained, e.crossing, std::max(e.crossing, z.n - 1 - z.sustain));
  e.top = e.end;
  for (int j = e.crossing; j <= e.end; ++j)
    if (at(c.level, j) >= highest - kThresholdSpreads * e.spread) {
      e.top = j;
      break;
    }
  e.snr = e.spread > 0 ? (highest - floor) / e.spread : std::numeric_limits<double>::infinity();
  if (e.snr < kWeakSpreads) e.flags.add(Flag::WeakRise);
}

// The first derivative peak between the foot and the end of the rise that is at least half as
// steep as the rise's steepest slope; without one, the steepest sample of the rise.
void findSteepestPoint(const ChannelCurves& c, const SearchSettings& s, const Sizes& z,
                       RiseEvidence& e) {
  const int slopeLast = std::min(e.top, e.windowLast);
  const int peakLast = std::min(e.end, e.windowLast);
  int steepest = e.foot;
  for (int i = e.foot; i <= slopeLast; ++i)
    if (at(c.slope, i) > at(c.slope, steepest)) steepest = i;
  e.peak.threshold = at(c.slope, steepest) / 2;

  const auto slope = c.slope.first(static_cast<std::size_t>(z.n));
  for (const numeric::Peak& p : numeric::detectPeaks(slope, e.peak.threshold, s.width)) {
    if (!std::isfinite(p.amplitude)) continue;
    const long i = numeric::roundLocation(p.location);
    if (i < e.foot || i > peakLast) continue;
    e.peak.index = static_cast<int>(i);
    e.peak.height = p.amplitude;
    e.peak.fitted = true;
    return;
  }
  e.peak.index = steepest;
  e.peak.height = at(c.slope, steepest);
  // Still steepening where the window or the confirmable data end: the peak lies beyond them.
  const int lastSeen = std::min(e.windowLast, z.n - 1 - z.sustain);
  if (steepest >= lastSeen - s.width / 2) e.flags.add(Flag::RiseUnfinished);
}

void riseFromBaseline(const ChannelCurves& c, const Sizes& z, const RiseScan& scan,
                      std::span<const double> sustained, RiseEvidence& e) {
  e.call = Call::Positive;
  e.baseline = scan.median;
  e.spread = scan.sigma;
  e.threshold = scan.threshold;
  e.foot = scan.candidate;
  while (e.foot > e.windowFirst && at(c.level, e.foot) > scan.median)
    --e.foot;
  e.crossing = e.foot;
  while (!(at(sustained, e.crossing) > e.threshold))
    ++e.crossing;
  measureRise(c, z, sustained, e.baseline, e);
}

// Seen backwards, the curve falls from a plateau down to the start of the window: the rise had
// begun before Norm Time. Its TTP is the window's first sample.
void riseBeforeWindow(const ChannelCurves& c, const Sizes& z, const RiseScan& backwards,
                      std::span<const double> sustained, RiseEvidence& e) {
  e.call = Call::Positive;
  e.flags.add(Flag::TtpAtWindowStart);
  e.baseline = -backwards.median;
  e.spread = backwards.sigma;
  e.foot = e.crossing = e.windowFirst;
  e.threshold = at(c.level, e.windowFirst);
  const double start = *std::min_element(c.level.begin() + e.windowFirst,
                                         c.level.begin() + e.windowFirst + z.sustain + 1);
  measureRise(c, z, sustained, start, e);
}

void noRise(const ChannelCurves& c, const Sizes& z, const RiseScan& scan,
            std::span<const double> sustained, RiseEvidence& e) {
  e.call = Call::Negative;
  // The baseline of the last sample the scan tried: the first half of the window.
  e.baseline = scan.median;
  e.spread = scan.sigma;
  const int lastSustained = std::min(e.windowLast, z.n - 1 - z.sustain);
  const double highest = maximumOver(sustained, e.windowFirst, lastSustained);
  e.snr = e.spread > 0 ? std::max(0.0, (highest - e.baseline) / e.spread) : 0.0;
  // Past the last sample that could still be confirmed, the curve already stands above the
  // threshold the scan ended with.
  for (int j = lastSustained + 1; j <= e.windowLast; ++j)
    if (at(c.level, j) > scan.threshold) {
      e.flags.add(Flag::LateRise);
      break;
    }
}

// The curve from the window start to its end, reversed in time and turned upside down: a fall
// from a plateau becomes a rise out of a baseline.
RiseScan scanBackwards(const ChannelCurves& c, const Sizes& z, const RiseEvidence& e) {
  const auto length = static_cast<std::size_t>(z.n - e.windowFirst);
  const auto reversed = std::make_unique_for_overwrite<double[]>(length);
  const auto sustained = std::make_unique_for_overwrite<double[]>(length);
  for (std::size_t j = 0; j < length; ++j)
    reversed[j] = -at(c.level, z.n - 1 - static_cast<int>(j));
  const std::span<const double> curve(reversed.get(), length);
  numeric::forwardMinimum(curve, z.sustain, {sustained.get(), length});
  const ScanRange range{z.n - 1 - e.windowLast, z.n - 1 - e.windowFirst, z.baseline, z.sustain};
  return scanForRise(curve, {sustained.get(), length}, range);
}

// Only a fall (seen backwards) that reaches into the stretch the forward scan needs as its first
// baseline means the rise began too early to be seen; one later in the window had a baseline in
// front of it, and standing too little above it, is no rise.
bool risenBeforeWindow(const RiseScan& backwards, const Sizes& z, const RiseEvidence& e) {
  if (!backwards.found) return false;
  const int fallsAt = z.n - 1 - backwards.candidate;
  return fallsAt <= e.windowFirst + 2 * z.baseline + z.sustain;
}

} // namespace

RiseEvidence assessRise(const ChannelCurves& curves, const SearchSettings& settings,
                        double readingInterval) {
  if (settings.artefactRules) return assessGuardedRise(curves, settings, readingInterval);
  RiseEvidence e;
  const Sizes z{rise::sampleCount(curves), std::max(settings.width, 1),
                2 * std::max(settings.width, 1)};
  rise::findWindow(curves, settings, z.n, e);
  if (rise::readingsTooSparse(curves, z.n, z.sustain, readingInterval))
    e.flags.add(Flag::TimeScaleSuspect);
  if (!rise::searchable(curves, settings, z.n, z.baseline, z.sustain, e)) return e;

  const auto level = curves.level.first(static_cast<std::size_t>(z.n));
  const auto buffer = std::make_unique_for_overwrite<double[]>(level.size());
  const std::span<double> sustained(buffer.get(), level.size());
  numeric::forwardMinimum(level, z.sustain, sustained);

  const RiseScan forwards =
      scanForRise(level, sustained, {e.windowFirst, e.windowLast, z.baseline, z.sustain});
  if (forwards.found) {
    riseFromBaseline(curves, z, forwards, sustained, e);
  } else if (const RiseScan backwards = scanBackwards(curves, z, e);
             risenBeforeWindow(backwards, z, e)) {
    riseBeforeWindow(curves, z, backwards, sustained, e);
  } else {
    noRise(curves, z, forwards, sustained, e);
    return e;
  }
  findSteepestPoint(curves, settings, z, e);
  return e;
}

} // namespace quelt::quant
