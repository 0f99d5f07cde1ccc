#pragma once

// The column map: which columns of a run file (and of its separate negative file) hold each
// channel's fluorescence, temperature and time, and the run's timing. It comes from the column
// format check, a pure function of the format text, the import settings and the map before it
// (a text that leaves parts out keeps what the map had).

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quelt::importing {

inline constexpr int kMapEntries = 12;
inline constexpr int kMapChannels = 4;
// Entries: fluorescence 0..3, temperature 4..7, time 8..11 (channel c at c).
inline constexpr int kValueEntry = 0;
inline constexpr int kTempEntry = 4;
inline constexpr int kTimeEntry = 8;

struct ColumnMap {
  std::array<int, kMapEntries> location{};  // zero-based column of each entry
  std::array<bool, kMapEntries> present{};  // the entry is read
  int columns = 0;                          // numbers per line of the run file
  int negativeColumns = 0;                  // of the negative file; 0 without one
  double interval = 0;                      // seconds between samples of the even grid
  double timeBase = 0;                      // seconds per time unit of the files
  bool valid = false;                       // the last check passed

  // Series k (0..7: fluorescence of A, B, NA, NB, then their temperatures) is read.
  bool series(int k) const { return present[static_cast<std::size_t>(k)]; }
  bool channel(int c) const { return present[static_cast<std::size_t>(kValueEntry + c)]; }
  bool operator==(const ColumnMap&) const = default;
};

// Why a format failed its check: the message's text and what exactly was wrong.
struct FormatFailure {
  std::string text;
  std::string detail;
};

struct ColumnCheck {
  ColumnMap map; // after a failure: as far as the check got, and not valid
  std::optional<FormatFailure> failure;
};

// Checks the column format text. `realTime` is the Time Data switch (off: a file time counts
// integration periods), `intervalMs` the integration time.
ColumnCheck checkColumnFormat(const ColumnMap& previous, std::string_view text, bool realTime,
                              double intervalMs);

} // namespace quelt::importing
