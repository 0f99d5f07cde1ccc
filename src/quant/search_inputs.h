#pragma once

// What a search reads from the panel and the data store, gathered in one place so that the
// Search button and the command line judge a run from the same inputs.

#include "quant/channel_outcome.h"
#include "quant/search_methods.h"

#include <array>
#include <optional>

namespace quelt::quant {

SearchSettings readSearchSettings();
RunFacts readRunFacts();

// Copies of the store's processed blocks.
struct ProcessedRun {
  data::Block decim, diff, norm, comp;
  ProcessedBlocks blocks() const { return {decim, diff, norm, comp}; }
};
ProcessedRun processedRun();

// Channels A and B as a search with the panel's current settings finds them.
std::array<ChannelOutcome, 2> currentOutcomes();

// The TTPs of channels A and B as Search finds them with the panel's current settings on the
// current processed data; none for a channel that is not found, and none before the analysis.
std::array<std::optional<double>, 2> searchedTtps();

} // namespace quelt::quant
