#include "quant/search_methods.h"

#include "numeric/peak_detector.h"

#include <cmath>
#include <span>
#include <vector>

namespace quelt::quant {

namespace {

using data::Block;

// Row of channel c's fluorescence over the block's samples.
std::span<const double> channelRow(const Block& block, int channel) {
  return block.seriesRow(channel);
}

bool insideWindow(double time, const SearchSettings& s) {
  // Written so that a time that is not a number is never inside.
  return time >= s.normTime && time <= s.posTime;
}

std::optional<WindowPeak> searchedPeak(const Block& diff, int channel, const SearchSettings& s,
                                       const std::optional<WindowPeak>* known) {
  return known != nullptr ? *known : firstPeakInWindow(diff, channel, s);
}

ChannelResult linearIntercept(const ProcessedBlocks& b, int channel, const SearchSettings& s,
                              double baseline, const std::optional<WindowPeak>* known) {
  const auto found = searchedPeak(b.diff, channel, s, known);
  if (!found) return ChannelResult{Curve::Decimated, std::nullopt, std::nullopt, std::nullopt};
  const int i = found->index;
  // The fitted peak height, or the differentiated sample itself.
  const double slope = s.actualGain ? b.diff.at(channel + 1, i) : found->peak.amplitude;
  return tangentToBaseline(b, channel, i, slope, baseline);
}

ChannelResult differentialPeak(const ProcessedBlocks& b, int channel, const SearchSettings& s,
                               const std::optional<WindowPeak>* known) {
  ChannelResult result{Curve::Differentiated, std::nullopt, std::nullopt, std::nullopt};
  if (const auto found = searchedPeak(b.diff, channel, s, known))
    result.index = result.peak = found->index;
  return result;
}

// First sample inside the window that reaches the level. Infinite samples never reach it.
ChannelResult levelCrossing(const ProcessedBlocks& b, Curve curve, int channel,
                            const SearchSettings& s) {
  const Block& block = b.of(curve);
  ChannelResult result{curve, std::nullopt, std::nullopt, std::nullopt};
  for (int i = 0; i < block.count(); ++i) {
    const double v = block.at(channel + 1, i);
    if (std::isfinite(v) && v >= s.value && insideWindow(block.at(0, i), s)) {
      result.index = i;
      break;
    }
  }
  return result;
}

} // namespace

// Later peaks never count.
std::optional<WindowPeak> firstPeakInWindow(const Block& diff, int channel,
                                            const SearchSettings& s) {
  const std::vector<numeric::Peak> peaks =
      numeric::detectPeaks(channelRow(diff, channel), s.value, s.width);
  for (const numeric::Peak& peak : peaks) {
    // An infinite height is not a peak the threshold may pass.
    if (!std::isfinite(peak.amplitude)) continue;
    const long i = numeric::roundLocation(peak.location);
    if (i < 0 || i >= diff.count()) continue;
    if (!insideWindow(diff.at(0, static_cast<int>(i)), s)) continue;
    return WindowPeak{peak, static_cast<int>(i)};
  }
  return std::nullopt;
}

ChannelResult tangentToBaseline(const ProcessedBlocks& b, int channel, int peak,
                                double slopePerSecond, double baseline) {
  ChannelResult result{Curve::Decimated, std::nullopt, std::nullopt, peak};
  // Counts per second on the differentiated curve, counts per minute on the time axis.
  const double slope = 60.0 * slopePerSecond;
  // A flat or undefined tangent never meets the baseline.
  if (slope == 0.0 || !std::isfinite(slope)) return result;

  const double x0 = b.decim.at(0, peak);
  const double y0 = b.decim.at(channel + 1, peak);
  const double intercept = y0 - slope * x0;
  const double crossing = (baseline - intercept) / slope;
  if (!std::isfinite(crossing)) return result;

  result.tangent = TangentLine{2.0 * x0 - crossing, 2.0 * y0 - baseline, crossing, baseline};
  // No interpolation: the TTP is the first decimated sample at or after the crossing.
  for (int j = 0; j < b.decim.count(); ++j) {
    if (b.decim.at(0, j) >= crossing) {
      result.index = j;
      break;
    }
  }
  return result;
}

int peakFitWidth(double peakWidthMinutes, double spacingSeconds, int sampleCount) {
  double w = peakWidthMinutes * 60.0 / 2.0 / spacingSeconds / 2.0;
  // A width that is not a number (0 over 0) takes the smallest fit, like any width below 3.
  if (!(w >= 3.0))
    w = 3.0;
  else if (w > sampleCount - 1)
    w = sampleCount - 1;
  return static_cast<int>(w);
}

ChannelResult findTtp(const ProcessedBlocks& blocks, int channel, const SearchSettings& settings,
                      double baseline, const std::optional<WindowPeak>* windowPeak) {
  switch (settings.method) {
  case Method::LinearIntercept:
    return linearIntercept(blocks, channel, settings, baseline, windowPeak);
  case Method::DifferentialPeak:
    return differentialPeak(blocks, channel, settings, windowPeak);
  case Method::NormalizedValue:
    return levelCrossing(blocks, Curve::Normalised, channel, settings);
  case Method::RelativeValue:
    return levelCrossing(blocks, Curve::Relative, channel, settings);
  default:
    return {};
  }
}

} // namespace quelt::quant
