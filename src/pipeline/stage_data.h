#pragma once

// Small helpers the processing stages share: which series are present, how many samples a block
// really holds, and the rule that a result row is either finite throughout or NaN throughout.

#include "data/channel_block.h"
#include "data/data_store.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace quelt::pipeline {

// Series k (0..7) is loaded and processed only when its entry of hasData is set.
inline bool present(int k) {
  return data::hasData[static_cast<std::size_t>(k)] != 0;
}

// The block rows (k + 1) of the present series among series first..last-1.
struct PresentRows {
  std::array<int, data::kSeries> rows{};
  std::size_t size = 0;
  std::span<const int> list() const { return std::span(rows).first(size); }
};
PresentRows presentRows(int first, int last);

// The sample count of a block, kept within the rows whatever the trailer says.
inline int sampleCount(const data::ChannelBlock& block) {
  return std::clamp(block.count, 0, data::kCapacity);
}

// The first `count` samples of row r: the part of a row that is data.
inline std::span<double> samples(data::ChannelBlock& block, int r, int count) {
  return block.writable(r, count);
}
inline std::span<const double> samples(const data::ChannelBlock& block, int r, int count) {
  return block.row(r).first(static_cast<std::size_t>(count));
}

// A result that could not be computed (a zero or non-finite divisor) is shown as a gap over the
// whole row: no curve is drawn there and no search can match it. Infinities never reach a row.
void makeUnknown(std::span<double> row);
// Turns the row into a gap when any of its samples is not finite.
void keepFiniteOrUnknown(std::span<double> row);
// True when x can be divided by: finite and not zero.
bool usableDivisor(double x);

} // namespace quelt::pipeline
