#pragma once

// One stage's data as values sized to the run: the time of each sample in minutes and the eight
// series (fluorescence of A, B, NA, NB, then their temperatures), each as long as the time when
// the run has it and empty when it does not.
//
// Rows are numbered as the export writes them: row 0 is the time, row k + 1 series k. Reading a
// sample past the end of a row, or of a series the run lacks, gives 0.0, as the export's fixed
// 32,000 lines show it.

#include "data/limits.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace quelt::data {

struct Block {
  std::vector<double> time;
  std::array<std::vector<double>, kSeries> series;
  std::array<bool, kSeries> present{};

  int count() const { return static_cast<int>(time.size()); }
  bool has(int k) const { return present[static_cast<std::size_t>(k)]; }

  std::span<const double> row(int r) const {
    return r == 0 ? std::span<const double>(time) : seriesRow(r - 1);
  }
  std::span<const double> seriesRow(int k) const { return series[static_cast<std::size_t>(k)]; }
  std::span<double> seriesRow(int k) { return series[static_cast<std::size_t>(k)]; }
  double at(int r, int i) const {
    const std::span<const double> values = row(r);
    return i >= 0 && static_cast<std::size_t>(i) < values.size()
               ? values[static_cast<std::size_t>(i)]
               : 0.0;
  }

  // A block of n samples for the series present: time and those series all 0.0.
  static Block sized(int n, const std::array<bool, kSeries>& present) {
    Block b;
    b.present = present;
    b.time.assign(static_cast<std::size_t>(n), 0.0);
    for (int k = 0; k < kSeries; ++k)
      if (b.has(k)) b.series[static_cast<std::size_t>(k)].assign(static_cast<std::size_t>(n), 0.0);
    return b;
  }

  bool operator==(const Block&) const = default;
};

} // namespace quelt::data
