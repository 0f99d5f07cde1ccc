#pragma once

#include "data/limits.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace quelt::data {

// One stage's data: nine rows of samples followed by the trailer (valid flag, sample count,
// plot handles). Blocks are copied and wiped whole, trailer included.
//
// The block also remembers how far into each row it has been written since it was last all
// zero (`extent`): every sample of row r at or past extent[r] is 0.0, so a wipe or a copy need
// only touch what lies before it. Writing through the accessors keeps it true: `writable(r, n)` for
// writes of a known length, `at(r, i)` for single samples; the other non-const accessors hand
// out whole rows and so count as writing them to the end. Reading goes through the const ones.
struct ChannelBlock {
  std::array<std::array<double, kCapacity>, kRows> rows;
  std::int32_t valid;
  std::int32_t count;
  std::array<std::int32_t, kSeries> plotHandles;
  std::array<std::int32_t, kRows> extent;

  std::span<double> row(int r) {
    extent[static_cast<std::size_t>(r)] = kCapacity;
    return rows[static_cast<std::size_t>(r)];
  }
  std::span<const double> row(int r) const { return rows[static_cast<std::size_t>(r)]; }
  // The first n samples of row r, to be written.
  std::span<double> writable(int r, int n) {
    std::int32_t& e = extent[static_cast<std::size_t>(r)];
    e = std::max(e, n);
    return std::span<double>(rows[static_cast<std::size_t>(r)]).first(static_cast<std::size_t>(n));
  }
  // Series k (0..7) lives in row k + 1.
  std::span<double> series(int k) { return row(k + 1); }
  std::span<const double> series(int k) const { return row(k + 1); }
  std::span<double> time() { return row(0); }
  std::span<const double> time() const { return row(0); }
  double& at(int r, int i) {
    std::int32_t& e = extent[static_cast<std::size_t>(r)];
    e = std::max(e, i + 1);
    return rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)];
  }
  double at(int r, int i) const {
    return rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)];
  }
};

// Everything zero: data, valid flag, sample count and plot handles.
void wipe(ChannelBlock& block);
// The whole block, trailer included.
void copy(const ChannelBlock& from, ChannelBlock& to);
// The same, except the first n samples of the listed rows, which the caller is about to write
// itself: moving them first would be wasted.
void copyAllBut(const ChannelBlock& from, ChannelBlock& to, std::span<const int> rows, int n);

} // namespace quelt::data
