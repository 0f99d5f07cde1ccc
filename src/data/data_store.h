#pragma once

// The process-wide channel data store: one block per stage, the raw column array the reader
// fills, the column map, the timing values and the paths of the loaded files. Fixed in size
// and allocated once for the whole run; no stage allocates storage for its result.

#include "data/channel_block.h"
#include "data/run.h"

#include <array>
#include <cstdint>
#include <string>

namespace quelt::data {

inline constexpr int kRawColumns = 24;
inline constexpr int kMapEntries = 12;

struct RawColumns {
  std::array<std::array<double, kCapacity>, kRawColumns> columns;
  std::int32_t runLines;
  std::int32_t negativeLines;

  double& at(int column, int line) {
    return columns[static_cast<std::size_t>(column)][static_cast<std::size_t>(line)];
  }
  double at(int column, int line) const {
    return columns[static_cast<std::size_t>(column)][static_cast<std::size_t>(line)];
  }
};

// Storage that loads and redraws use afresh on every call, kept here so that neither allocates:
// megabytes allocated per call come back from the system zeroed, page by page, every time.
struct WorkingStorage {
  // The chunks of a file being read.
  std::array<char, std::size_t{1} << 18> fileChunk;
  // The spline's factors and second derivatives while a run is resampled: one row more than the
  // series it solves at once.
  std::array<double, 5 * std::size_t{kCapacity}> spline;
  // The cropped curves' x values when they lie over the filtered run, one row per channel (a
  // channel's fluorescence and temperature share it). The plots view these rows.
  std::array<std::array<double, kCapacity>, kChannels> shiftedTime;
};

// The stage blocks (the names the program uses), the all-zero block and the export scratch.
extern ChannelBlock& nullData;
extern ChannelBlock& QUELTdata;
extern ChannelBlock& filteredData;
extern ChannelBlock& croppedData;
extern ChannelBlock& decimData;
extern ChannelBlock& diffData;
extern ChannelBlock& normData;
extern ChannelBlock& compData;
extern ChannelBlock& myData;
extern RawColumns& colData;
extern WorkingStorage& workingStorage;

extern std::array<std::int32_t, kMapEntries> dataLoc;
extern std::array<std::int32_t, kMapEntries> hasData;
extern std::int32_t cols;
extern std::int32_t negCols;
extern double intTime;  // seconds between grid samples
extern double timeBase; // seconds per time unit of the input files

extern std::string QUELTfilename;
// The readings of the loaded run.
extern Run loadedRun;
extern std::string NEGfilename;

// Brings the whole store back to program start: every array, flag, count, path and timing value
// zero or empty.
void resetDataStore();

} // namespace quelt::data
