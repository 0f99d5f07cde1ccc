#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quelt::importing {

// Rows of the calibration table: at most six calibration points.
inline constexpr int kCalibrationRows = 6;

// One line of a calibration sequence file: a concentration, a comma and the run file's name.
struct SequenceEntry {
  double concentration = 0;
  std::string runName;
};

// Longest line read from a sequence file; the rest of a longer line is cut.
inline constexpr std::size_t kSequenceLineLength = 255;
// A sequence names six runs in a few hundred bytes: a larger file than this is not read.
inline constexpr std::uint64_t kMaxSequenceFileBytes = std::uint64_t{16} << 20;

// The entry of a line: a finite number, a comma right after it, then one word (up to the next
// blank). Nothing when either is missing.
std::optional<SequenceEntry> parseSequenceLine(std::string_view line);

// A listed run's path: the sequence file's folder and the name, always joined, with one separator.
std::string sequenceRunPath(const std::filesystem::path& folder, const std::string& name);
// The sequence file's path made absolute, or as given when that cannot be done.
std::filesystem::path absoluteOrAsGiven(const std::string& chosen);

} // namespace quelt::importing
