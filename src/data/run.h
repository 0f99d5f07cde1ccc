#pragma once

// A run as read: the readings of a run file (and its separate negative file), or of an RDML
// reaction, before anything is computed from them. Each column of readings is kept once; the
// column map's entries say which column holds each channel's fluorescence, temperature and
// time, so that series read from one column share it.

#include "data/limits.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace quelt::data {

inline constexpr int kEntries = 12; // fluorescence 0..3, temperature 4..7, time 8..11
inline constexpr int kValueEntry = 0;
inline constexpr int kTempEntry = 4;
inline constexpr int kTimeEntry = 8;

struct Run {
  std::string file; // the run file (or RDML file) as it was named
  std::string name; // as messages name it: the file's name, or "reaction 'A1'"
  // The readings of each column read, cut to the shorter file's data lines.
  std::vector<std::vector<double>> columns;
  int runLines = 0;      // data lines of the run file (of channel A's target for a reaction)
  int negativeLines = 0; // of the separate negative file; 0 without one
  std::array<int, kEntries> entry{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // Where each channel's times come from, for messages: "run.csv, column 1".
  std::array<std::string, kChannels> timeSource;

  // The readings of a map entry; none when the run has no column for it.
  std::span<const double> readings(int e) const {
    const int c = entry[static_cast<std::size_t>(e)];
    if (c < 0 || static_cast<std::size_t>(c) >= columns.size()) return {};
    return columns[static_cast<std::size_t>(c)];
  }
  std::span<const double> times(int channel) const { return readings(kTimeEntry + channel); }
  std::span<const double> values(int channel) const { return readings(kValueEntry + channel); }
  std::span<const double> temperatures(int channel) const { return readings(kTempEntry + channel); }
  // Whether two entries read the same column.
  bool shared(int e, int f) const {
    return entry[static_cast<std::size_t>(e)] == entry[static_cast<std::size_t>(f)];
  }
};

} // namespace quelt::data
