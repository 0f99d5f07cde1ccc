#pragma once

// The stage blocks of the window's data store as values, and back.

#include "data/block.h"
#include "data/channel_block.h"

namespace quelt::pipeline {

// The block's samples, for the series the column map reads.
data::Block blockOf(const data::ChannelBlock& stored);
// The block's nine rows whole, all 32,000 samples of each, as the export file shows them.
data::Block wholeBlockOf(const data::ChannelBlock& stored);
// The store's block holds exactly these samples afterwards (zeros past them), marked as the
// caller marks it.
void storeBlock(const data::Block& block, data::ChannelBlock& stored);

} // namespace quelt::pipeline
