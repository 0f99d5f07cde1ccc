#pragma once

// What one channel's processed curves show about a rise: the call, its signal-to-noise figure,
// the baseline it rose from, where the rise lies and its steepest point. A pure function of the
// curves and the search settings, shared by every search method.

#include "quant/quality_flags.h"
#include "quant/search_methods.h"

#include <limits>
#include <span>

namespace quelt::quant {

// One channel of the processed blocks, over the block's samples.
struct ChannelCurves {
  std::span<const double> time;  // minutes
  std::span<const double> level; // decimated fluorescence, after negative subtraction
  std::span<const double> slope; // its derivative, counts per second
};

// The steepest point of a rise, where the peak methods put their TTP.
struct RisePeak {
  int index = -1;
  double height = 0;    // the fitted peak height, or the slope itself when no peak was fitted
  bool fitted = false;  // a peak the detector found (false: the steepest sample seen)
  double threshold = 0; // half the rise's steepest slope: the smallest peak that counted
};

struct RiseEvidence {
  static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

  Call call = Call::Invalid;
  double snr = kNaN;       // highest sustained level above the baseline, in baseline spreads
  double baseline = kNaN;  // median of the baseline stretch, counts
  double spread = kNaN;    // its robust standard deviation, counts
  double threshold = kNaN; // the level the curve stays above from the crossing on, counts
  // With the artefact rules: the baseline where the rise leaves it, which the linear intercept's
  // tangent meets, counts; NaN otherwise.
  double footLevel = kNaN;
  int windowFirst = -1; // the search window's samples
  int windowLast = -1;
  // Positive only: the last sample at the baseline before the rise, the first sample from which
  // the curve stays above the threshold, the first within kThresholdSpreads spreads of the
  // highest sustained level, and the last before the curve falls back below the threshold.
  int foot = -1;
  int crossing = -1;
  int top = -1;
  int end = -1;
  RisePeak peak;
  FlagSet flags;
};

// Assesses one channel. `readingInterval` is the spacing of the run's readings in minutes (0
// when not known); readings further apart than one peak fit raise time-scale-suspect.
RiseEvidence assessRise(const ChannelCurves& curves, const SearchSettings& settings,
                        double readingInterval);

} // namespace quelt::quant
