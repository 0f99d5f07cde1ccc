/*
 * Finds the samples between Norm Time and Pos End Time and turns away curves too short or not
 * finite enough to scan. findWindow must run before searchable, which reads the bounds it stores.
 * A refusal only adds a flag and leaves the call as it was.
 */
#include "quant/rise_window.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quelt::quant::rise {

namespace {

bool finiteFrom(std::span<const double> x, int first, int n) {
  return std::all_of(x.begin() + first, x.begin() + n, [](double v) { return std::isfinite(v); });
}

} // namespace

int sampleCount(const ChannelCurves& c) {
  return static_cast<int>(std::min({c.time.size(), c.level.size(), c.slope.size()}));
}

void findWindow(const ChannelCurves& c, const SearchSettings& s, int n, RiseEvidence& e) {
  e.windowFirst = n;
  e.windowLast = -1;
  for (int i = 0; i < n; ++i) {
    const double t = at(c.time, i);
    if (!(t >= s.normTime)) continue;
    // Stopping here relies on ascending times; a NaN time was already skipped above.
    if (!(t <= s.posTime)) break;
    if (e.windowFirst == n) e.windowFirst = i;
    e.windowLast = i;
  }
}

bool readingsTooSparse(const ChannelCurves& c, int n, int peakFit, double readingInterval) {
  if (!(readingInterval > 0) || n < 2) return false;
  // Mean spacing: 101 samples over 50 minutes give 0.5, so a peakFit of 4 tolerates readings 2
  // minutes apart.
  const double step = (at(c.time, n - 1) - at(c.time, 0)) / (n - 1);
  return readingInterval > peakFit * step;
}

bool searchable(const ChannelCurves& c, const SearchSettings& s, int n, int baseline, int sustain,
                RiseEvidence& e) {
  if (e.windowFirst >= n || e.windowLast < e.windowFirst) {
    // A run that ends before Norm Time was most likely read in the wrong time unit; a longer one
    // merely has no sample between Norm Time and Pos End Time.
    const bool endsEarly = n == 0 || !(at(c.time, n - 1) >= s.normTime);
    e.flags.add(endsEarly ? Flag::TimeScaleSuspect : Flag::WindowTooShort);
    return false;
  }
  // With baseline 20 and sustain 10, windowLast must lie 40 samples past windowFirst and the
  // data's end 50, which leaves scanForRise at least one candidate.
  if (e.windowLast - e.windowFirst < 2 * baseline ||
      n - 1 - e.windowFirst < 2 * baseline + sustain) {
    e.flags.add(Flag::WindowTooShort);
    return false;
  }
  // Checked up to n because sustained stretches read past windowLast.
  if (!finiteFrom(c.level, e.windowFirst, n) || !finiteFrom(c.slope, e.windowFirst, n)) {
    e.flags.add(Flag::UndefinedCurve);
    return false;
  }
  return true;
}

double maximumOver(std::span<const double> x, int first, int last) {
  // An empty range yields minus infinity.
  double best = -std::numeric_limits<double>::infinity();
  for (int i = first; i <= last; ++i)
    best = std::max(best, at(x, i));
  return best;
}

} // namespace quelt::quant::rise
