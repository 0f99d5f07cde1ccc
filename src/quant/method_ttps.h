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

// TTPs in minutes, indexed by method (Method::LinearIntercept ... Method::RelativeValue); none
// where a method finds nothing. `selected` is the search's outcome with `settings`.
std::array<std::optional<double>, kMethodCount> ttpsByMethod(const ProcessedBlocks& blocks,
                                                             const RunFacts& facts, int channel,
                                                             const SearchSettings& settings,
                                                             const ChannelOutcome& selected);

} // namespace quelt::quant
