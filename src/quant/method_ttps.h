#pragma once

// The TTP of a channel by each of the four search methods on the same processed data, to be
// read side by side.
//
// The selected method's TTP is the search's own. A typed Value (Auto off) means something only
// in its method's unit: the two peak methods share it (a derivative peak height in counts per
// second), while the level methods' Values are a ratio to the baseline and a fraction between
// Norm and Pos. So another method runs with the typed Value when its unit is the selected
// method's, and otherwise with the Value derived from the channel's own rise (as Auto did before
// its artefact rules: a search without Auto keeps every earlier result). With Auto on, every
// method derives its own by the artefact rules.

#include "quant/channel_outcome.h"

#include <array>
#include <optional>

namespace quelt::quant {

inline constexpr int kMethodCount = 4;

// The settings another method runs with beside `selected`.
SearchSettings settingsForMethod(const SearchSettings& selected, int method);

using MethodTtps = std::array<std::optional<double>, kMethodCount>;

// TTPs in minutes, indexed by method (Method::LinearIntercept ... Method::RelativeValue); none
// where a method finds nothing. `selected` is the search's outcome with `settings`.
MethodTtps ttpsByMethod(const ProcessedBlocks& blocks, const RunFacts& facts, int channel,
                        const SearchSettings& settings, const ChannelOutcome& selected);
// The same from the channel's evidence assessed already with `settings`.
// `windowPeak` as for findTtp.
MethodTtps ttpsByMethod(const ProcessedBlocks& blocks, const RunFacts& facts, int channel,
                        const SearchSettings& settings, const ChannelOutcome& selected,
                        const RiseEvidence& evidence,
                        const std::optional<WindowPeak>* windowPeak = nullptr);

// The selected method's outcome and every method's TTP, from one assessment of the channel and,
// where both peak methods search with the typed Value, one search for their peak.
struct ChannelSearch {
  ChannelOutcome outcome;
  MethodTtps ttps;
};
ChannelSearch searchChannel(const ProcessedBlocks& blocks, const RunFacts& facts, int channel,
                            const SearchSettings& settings);

} // namespace quelt::quant
