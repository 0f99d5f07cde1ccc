#pragma once

// The part of every load that follows the reading, whatever the points came from (a run file and
// its negative file, or a reaction of an RDML file): the time order check, the uniform grid, and
// the resampling of every enabled series into QUELTdata, with the loader's messages.

#include "data/data_store.h"

#include <array>
#include <optional>
#include <span>
#include <string>

namespace quelt::importing {

// The measured points per entry of the column map: the fluorescence of A, B, NA, NB (entries
// 0..3), their temperatures (4..7) and their times (8..11). Only the entries of enabled series
// and channels are read; the entries of one channel are equally long. Series reading the same
// points (one temperature column feeding two channels, say) view the same memory.
struct MeasuredRun {
  std::array<std::span<const double>, data::kMapEntries> entries;
  // For the detail of messages: the run's name, and where each channel's times come from
  // ("run.csv, column 1"); empty when there is nothing more to say.
  std::string name;
  std::array<std::string, data::kChannels> timeSource;
};

// The first m lines of the raw column array, as the column map assigns the columns.
MeasuredRun measuredColumns(int m);

// Checks that every enabled channel's time strictly increases, sizes the grid from time 0 to the
// latest last time, and resamples every enabled series onto it. The grid length, or nothing
// after a failure, whose message has been shown (QUELTdata is then untouched).
std::optional<int> resampleMeasured(const MeasuredRun& run);

// The end of every load: after a grid of n samples the stage chain starts (stage "loaded");
// after a failure every block and path is reset. Returns 0 or -1, as Load does.
int finishLoad(std::optional<int> n);

} // namespace quelt::importing
