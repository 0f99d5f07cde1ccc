#pragma once

// What a search reads from the panel and the data store, gathered in one place so that the
// Search button and the command line judge a run from the same inputs.

#include "quant/channel_outcome.h"
#include "quant/search_methods.h"

#include <array>

namespace quelt::quant {

SearchSettings readSearchSettings();
RunFacts readRunFacts();
ProcessedBlocks processedBlocks();

// Channels A and B as a search with the panel's current settings finds them.
std::array<ChannelOutcome, 2> currentOutcomes();

} // namespace quelt::quant
