#pragma once

// The TTP of one channel by one search method together with the evidence that goes with it:
// the call, the signal-to-noise figure, the Value the TTP was found with and the quality
// flags. Pure functions of the processed blocks, the facts of the run and the search settings,
// callable for any method and channel.

#include "quant/quality_flags.h"
#include "quant/rise_evidence.h"
#include "quant/search_methods.h"

#include <array>
#include <limits>
#include <optional>

namespace quelt::quant {

// The Norm and Pos values of a channel (the normalisation table's Value column).
struct ChannelLevels {
  double norm = std::numeric_limits<double>::quiet_NaN();
  double pos = std::numeric_limits<double>::quiet_NaN();
};

// What the calls need to know of the loaded run beside its processed curves, per channel
// A, B, NA, NB.
struct RunFacts {
  std::array<bool, 4> present{};
  std::array<bool, 4> saturated{};         // a reading reached the Saturation value
  std::array<double, 4> readingInterval{}; // minutes between readings, 0 when not known
  std::array<double, 4> firstReading{};    // minutes of the first reading
  std::array<ChannelLevels, 4> levels{};
};

struct ChannelOutcome {
  ChannelResult result; // where the cursor goes, and the tangent of the linear intercept
  Call call = Call::Invalid;
  double snr = std::numeric_limits<double>::quiet_NaN();
  std::optional<double> threshold; // the Value the TTP was searched with
  FlagSet flags;
  std::optional<double> ttp; // minutes: the time of the found sample, when there is one
};

// The channel's processed curves and what they show about a rise.
ChannelCurves channelCurves(const ProcessedBlocks& blocks, int channel);
RiseEvidence assessChannel(const ProcessedBlocks& blocks, const RunFacts& facts, int channel,
                           const SearchSettings& settings);

// The Value the chosen method derives from the channel's own rise: the level 10 baseline
// spreads above the baseline (in the units of the normalised or relative curve), or half the
// rise's steepest slope (counts per second) for the peak methods. None without a rise.
std::optional<double> autoThreshold(const ProcessedBlocks& blocks, const RunFacts& facts,
                                    int channel, const SearchSettings& settings);

// The search of one channel (0 = A, 1 = B) by settings.method: with settings.autoThreshold
// the TTP of the channel's rise and the Value derived from it, otherwise the method with the
// typed Value, exactly as ever, judged against the rise.
ChannelOutcome findChannelOutcome(const ProcessedBlocks& blocks, const RunFacts& facts, int channel,
                                  const SearchSettings& settings);
// The same from the channel's evidence assessed already (with the same window, Peak Width and
// rules: the method, the Value and Auto do not enter it).
// `windowPeak` as for findTtp.
ChannelOutcome findChannelOutcome(const ProcessedBlocks& blocks, const RunFacts& facts, int channel,
                                  const SearchSettings& settings, const RiseEvidence& evidence,
                                  const std::optional<WindowPeak>* windowPeak = nullptr);

// The TTP in minutes an outcome's cursor goes to: the time of the found sample. None when the
// search found nothing.
std::optional<double> foundTtp(const ChannelOutcome& outcome);

} // namespace quelt::quant
