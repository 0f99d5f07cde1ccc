/*
 * Clears and copies channel blocks while touching just the samples that may hold data. A row's
 * extent bounds its written part, and the samples from there to kCapacity are zero. Wiping and
 * copying rely on that rule and restore it, so code that writes samples must raise the extent as
 * well.
 */
#include "session/channel_block.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quelt::session {

using namespace quelt::data;

namespace {

// Clamped so that an extent below 0 or above kCapacity cannot take memset, memcpy or memcmp
// outside the row.
std::size_t writtenLength(const ChannelBlock& block, std::size_t r) {
  return static_cast<std::size_t>(std::clamp(block.extent[r], 0, kCapacity));
}

void clearTrailer(ChannelBlock& block) {
  block.valid = 0;
  block.count = 0;
  block.plotHandles.fill(0);
  block.extent.fill(0);
}

// Zeroes samples [from, to) of row r.
void zero(ChannelBlock& block, std::size_t r, std::size_t from, std::size_t to) {
  if (to > from) std::memset(block.rows[r].data() + from, 0, (to - from) * sizeof(double));
}

#ifndef NDEBUG
// Debug builds check the promise the extent makes each time a block is wiped, so a write that
// went around the accessors shows up in the tests instead of as stale samples.
void checkZeroBeyondExtent(const ChannelBlock& block) {
  static const std::array<double, kCapacity> zeros{};
  for (std::size_t r = 0; r < block.rows.size(); ++r) {
    const std::size_t from = writtenLength(block, r);
    if (std::memcmp(block.rows[r].data() + from, zeros.data(),
                    (kCapacity - from) * sizeof(double)) != 0) {
      std::fputs("channel block written past its extent\n", stderr);
      std::abort();
    }
  }
}
#endif

} // namespace

void wipe(ChannelBlock& block) {
#ifndef NDEBUG
  checkZeroBeyondExtent(block);
#endif
  for (std::size_t r = 0; r < block.rows.size(); ++r)
    zero(block, r, 0, writtenLength(block, r));
  // Comes after the zeroing, which still needs the old extents.
  clearTrailer(block);
}

void copy(const ChannelBlock& from, ChannelBlock& to) {
  copyAllBut(from, to, {}, 0);
}

// In the listed rows the first n samples of the destination stay as they are, but not past the
// source's extent: with n 400 and a source extent of 300, nothing is copied and the samples from
// 300 up are zeroed.
void copyAllBut(const ChannelBlock& from, ChannelBlock& to, std::span<const int> rows, int n) {
  if (&from == &to) return;
  for (std::size_t r = 0; r < from.rows.size(); ++r) {
    const bool left = std::find(rows.begin(), rows.end(), static_cast<int>(r)) != rows.end();
    const std::size_t copied = writtenLength(from, r);
    const std::size_t start =
        left ? std::min(static_cast<std::size_t>(std::clamp(n, 0, kCapacity)), copied) : 0;
    std::memcpy(to.rows[r].data() + start, from.rows[r].data() + start,
                (copied - start) * sizeof(double));
    // Clears the tail of a longer earlier row: extent 300 copied over extent 500 zeroes samples
    // 300 to 499. The next line overwrites the old extent, so this must run first.
    zero(to, r, copied, writtenLength(to, r));
    to.extent[r] = static_cast<std::int32_t>(copied);
  }
  to.valid = from.valid;
  to.count = from.count;
  to.plotHandles = from.plotHandles;
}

} // namespace quelt::session
