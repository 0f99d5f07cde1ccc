#pragma once

// What a search reads from the panel and the data store, gathered in one place so that the
// Search button and the command line judge a run from the same inputs.

#include "quant/channel_outcome.h"
#include "quant/search_methods.h"

#include <array>
#include <optional>

namespace quelt::session {

quant::SearchSettings readSearchSettings();
quant::RunFacts readRunFacts();

// Copies of the store's processed blocks.
struct ProcessedRun {
  data::Block decim, diff, norm, comp;
  quant::ProcessedBlocks blocks() const { return {decim, diff, norm, comp}; }
};
ProcessedRun processedRun();

// Channels A and B as a search with the panel's current settings finds them.
std::array<quant::ChannelOutcome, 2> currentOutcomes();

// The TTPs of channels A and B as Search finds them with the panel's current settings on the
// current processed data; none for a channel that is not found, and none before the analysis.
std::array<std::optional<double>, 2> searchedTtps();
// The same on the run's own clock: each from its channel's crop start moved to the run's start,
// as files holding the run's readings beside them count.
std::array<std::optional<double>, 2> searchedTtpsOnRunClock();

} // namespace quelt::session
