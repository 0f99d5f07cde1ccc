#pragma once

// Synthetic processed curves for the rise tests: 60 minutes at 6 s, with noise that is smoothed
// over a minute the way the run's filter smooths it. Deterministic on every platform.

#include "quant/rise_evidence.h"

#include <functional>
#include <vector>

namespace quelt::quant::test {

struct SyntheticCurve {
  static constexpr double kStepMinutes = 0.1;
  static constexpr int kSamples = 600;

  std::vector<double> time, level, slope;

  // `shape` gives the noise-free level at a time in minutes; noise is the standard deviation.
  SyntheticCurve(const std::function<double(double)>& shape, double noise, unsigned seed = 1);
  ChannelCurves curves() const { return {time, level, slope}; }
};

// Norm Time 5, Pos End Time 60, Peak Width 8 minutes (a peak fit of 20 samples).
SearchSettings riseSettings();

double logistic(double t, double centre, double width, double height);

} // namespace quelt::quant::test
