#include "data/channel_block.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quelt::data {

namespace {

std::size_t writtenLength(const ChannelBlock& block) {
  return static_cast<std::size_t>(std::clamp(block.extent, 0, kCapacity));
}

void clearTrailer(ChannelBlock& block) {
  block.valid = 0;
  block.count = 0;
  block.plotHandles.fill(0);
  block.extent = 0;
}

// Zeroes samples [from, to) of every row.
void zeroRows(ChannelBlock& block, std::size_t from, std::size_t to) {
  if (to <= from) return;
  for (auto& row : block.rows)
    std::memset(row.data() + from, 0, (to - from) * sizeof(double));
}

#ifndef NDEBUG
// Debug builds check the promise the extent makes each time a block is wiped, so a write that
// went around the accessors shows up in the tests instead of as stale samples.
void checkZeroBeyondExtent(const ChannelBlock& block) {
  static const std::array<double, kCapacity> zeros{};
  const std::size_t from = writtenLength(block);
  for (const auto& row : block.rows)
    if (std::memcmp(row.data() + from, zeros.data(), (kCapacity - from) * sizeof(double)) != 0) {
      std::fputs("channel block written past its extent\n", stderr);
      std::abort();
    }
}
#endif

} // namespace

void wipe(ChannelBlock& block) {
#ifndef NDEBUG
  checkZeroBeyondExtent(block);
#endif
  zeroRows(block, 0, writtenLength(block));
  clearTrailer(block);
}

void copy(const ChannelBlock& from, ChannelBlock& to) {
  if (&from == &to) return;
  const std::size_t copied = writtenLength(from);
  const std::size_t stale = writtenLength(to);
  for (std::size_t r = 0; r < from.rows.size(); ++r)
    std::memcpy(to.rows[r].data(), from.rows[r].data(), copied * sizeof(double));
  zeroRows(to, copied, stale);
  to.valid = from.valid;
  to.count = from.count;
  to.plotHandles = from.plotHandles;
  to.extent = static_cast<std::int32_t>(copied);
}

} // namespace quelt::data
