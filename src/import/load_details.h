#pragma once

// The detail lines of the loader's messages: what was found against what was expected.

#include "import/run_file_reader.h"

#include <span>
#include <string>

namespace quelt::importing {

// A parser profile of the list (the built-in ones and the user's): its label and column format.
struct Profile {
  std::string label;
  std::string format;
};

// Why a file gave too few data lines: "run.csv: 120 lines hold 5 numbers; the column format
// expects 4 — the EasyQ profile reads 5" (the first of the profiles reading 5), or "run.csv: only 7
// lines hold 4 numbers; at least 10 are needed".
std::string fewLinesDetail(const std::string& path, const DataLines& lines, int expectedCount,
                           int minimumLines, bool negativeFile, std::span<const Profile> profiles);

// "run.csv: only the first 32000 data lines are read"
std::string tooManyLinesDetail(const std::string& path);

// "run.csv, column 1: the time of channel A does not rise at reading 57: 12.5 after 12.5", the
// source (where the channel's times come from) left out when it is empty.
std::string timeNotRisingDetail(const std::string& source, int channel, int reading, double before,
                                double after);

// "the run lasts 300 minutes: 36001 samples of 500 ms would be needed; the data are cut at
// 266.66 minutes"
std::string gridTooLongDetail(double lastMinutes, double samplesNeeded, double intTimeSeconds,
                              double cutMinutes);

// The name a file is shown by in messages: without its folder.
std::string shownName(const std::string& path);

} // namespace quelt::importing
