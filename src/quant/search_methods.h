#pragma once

// The four ways of finding a channel's time to positivity on the processed blocks. They only
// read the blocks; placing the cursor and drawing the tangent is the caller's part.

#include "data/block.h"
#include "numeric/peak_detector.h"

#include <optional>

namespace quelt::quant {

namespace Method {
inline constexpr int LinearIntercept = 0;
inline constexpr int DifferentialPeak = 1;
inline constexpr int NormalizedValue = 2;
inline constexpr int RelativeValue = 3;
} // namespace Method

// What the search reads from the panel, taken once per search.
struct SearchSettings {
  int method = Method::DifferentialPeak;
  double normTime = 0; // search window, minutes, both ends inclusive
  double posTime = 0;
  double value = 0; // peak threshold (methods 0, 1) or level (methods 2, 3)
  bool actualGain = false;
  int width = 3;              // peak-fit width in samples
  bool autoThreshold = false; // derive the Value from each channel's own rise
  // Judge the rise by the rules that instrument artefacts cannot fool (spikes, steps, humps, a
  // rise under way at Norm Time) and put the level methods' threshold on the rise's amplitude.
  // On with Auto; off, every call, flag and TTP is what it always was.
  bool artefactRules = false;
};

// The processed curves a search works on; they share one time axis.
enum class Curve { Decimated, Differentiated, Normalised, Relative };

struct ProcessedBlocks {
  const data::Block& decim;
  const data::Block& diff;
  const data::Block& norm;
  const data::Block& comp;

  const data::Block& of(Curve curve) const {
    switch (curve) {
    case Curve::Decimated:
      return decim;
    case Curve::Differentiated:
      return diff;
    case Curve::Normalised:
      return norm;
    case Curve::Relative:
      break;
    }
    return comp;
  }
};

// The straight line of the linear intercept: from as far before the tangent point as the
// baseline crossing lies after it, to the crossing on the baseline.
struct TangentLine {
  double x1, y1, x2, y2;
};

struct ChannelResult {
  std::optional<Curve> curve;         // the curve of the found sample
  std::optional<int> index;           // the found sample, when there is one
  std::optional<TangentLine> tangent; // linear intercept only
  std::optional<int> peak;            // peak methods: the derivative peak used
};

// Peak-fit width in samples: a quarter of the peak width, at least 3 and at most count - 1.
int peakFitWidth(double peakWidthMinutes, double spacingSeconds, int sampleCount);

// The linear intercept from the derivative peak at sample `peak` with the tangent's slope in
// counts per second: the tangent line, and the first decimated sample at or after the time it
// meets `baseline`. A flat or undefined tangent finds nothing.
ChannelResult tangentToBaseline(const ProcessedBlocks& blocks, int channel, int peak,
                                double slopePerSecond, double baseline);

// The first peak of the channel's derivative, at or above the Value, whose sample lies inside
// the search window: what both peak methods look for with the same Value and Peak Width.
struct WindowPeak {
  numeric::Peak peak;
  int index;
};
std::optional<WindowPeak> firstPeakInWindow(const data::Block& diff, int channel,
                                            const SearchSettings& settings);

// Runs the chosen method on one channel (0 = A, 1 = B). `baseline` is the channel's decimated
// level at the normalisation time (linear intercept only). `windowPeak`, when given, is
// firstPeakInWindow's answer for these settings, which a peak method then takes instead of
// searching again.
ChannelResult findTtp(const ProcessedBlocks& blocks, int channel, const SearchSettings& settings,
                      double baseline, const std::optional<WindowPeak>* windowPeak = nullptr);

} // namespace quelt::quant
