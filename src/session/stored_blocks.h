#pragma once

// The stage blocks of the window's data store as values, and back.

#include "data/block.h"
#include "session/channel_block.h"

namespace quelt::session {

// The block's samples, for the series the column map reads.
data::Block blockOf(const ChannelBlock& stored);
// The block's nine rows whole, all 32,000 samples of each, as the export file shows them.
data::Block wholeBlockOf(const ChannelBlock& stored);
// The store's block holds exactly these samples afterwards (zeros past them), marked as the
// caller marks it.
void storeBlock(const data::Block& block, ChannelBlock& stored);

} // namespace quelt::session
