/*
 * Copies stage data between the store's fixed rows and blocks that are sized to their samples. Row
 * 0 holds the time and row k + 1 holds series k.
 */
#include "pipeline/stored_blocks.h"

#include "data/data_store.h"

#include <algorithm>

namespace quelt::pipeline {

data::Block blockOf(const data::ChannelBlock& stored) {
  // A negative count gives an empty block and one beyond kCapacity is cut to it, so first(n) never
  // asks for more than kCapacity samples.
  const int n = std::clamp(stored.count, 0, data::kCapacity);
  std::array<bool, data::kSeries> present{};
  for (int k = 0; k < data::kSeries; ++k)
    present[static_cast<std::size_t>(k)] = data::hasData[static_cast<std::size_t>(k)] != 0;
  data::Block block = data::Block::sized(n, present);
  const auto time = stored.row(0).first(static_cast<std::size_t>(n));
  std::copy(time.begin(), time.end(), block.time.begin());
  for (int k = 0; k < data::kSeries; ++k) {
    if (!block.has(k)) continue;
    const auto row = stored.series(k).first(static_cast<std::size_t>(n));
    std::copy(row.begin(), row.end(), block.seriesRow(k).begin());
  }
  return block;
}

data::Block wholeBlockOf(const data::ChannelBlock& stored) {
  data::Block block;
  // Each series counts as present here, whatever hasData says, and stored.count is not consulted
  // either.
  block.present.fill(true);
  const auto time = stored.row(0);
  block.time.assign(time.begin(), time.end());
  for (int k = 0; k < data::kSeries; ++k) {
    const auto row = stored.series(k);
    block.series[static_cast<std::size_t>(k)].assign(row.begin(), row.end());
  }
  return block;
}

void storeBlock(const data::Block& block, data::ChannelBlock& stored) {
  const int valid = stored.valid;
  // The wipe clears what a longer earlier run left past n samples; the valid mark is saved around
  // it, so a refill does not change it.
  data::wipe(stored);
  stored.valid = valid;
  const int n = block.count();
  std::copy(block.time.begin(), block.time.end(), stored.writable(0, n).begin());
  for (int k = 0; k < data::kSeries; ++k)
    if (block.has(k))
      std::copy(block.series[static_cast<std::size_t>(k)].begin(),
                block.series[static_cast<std::size_t>(k)].end(), stored.writable(k + 1, n).begin());
  stored.count = n;
}

} // namespace quelt::pipeline
