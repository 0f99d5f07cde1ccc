#pragma once

// The column-format text: "timescale,columns|negcolumns:loc1,loc2,...,loc12".

#include <array>
#include <optional>
#include <string_view>

namespace quelt::importing {

inline constexpr int kLocations = 12;

// The elements read from a column-format text, left to right, up to the first element that does
// not match. Numbers may have white space before them (as a formatted scan reads them); the
// separators must follow at once. Text after the twelfth location is ignored.
struct ColumnFormatText {
  std::optional<double> timeScale; // milliseconds per time unit; NaN when out of any range
  std::optional<int> columns;
  std::optional<int> negativeColumns;
  std::array<int, kLocations>
      locations{};       // in the text's order: A time, A value, A temp, B time...
  int locationCount = 0; // how many locations were read
};

// Integers beyond the 32-bit range read as the nearest 32-bit value, so that they fail the range
// checks instead of wrapping.
ColumnFormatText parseColumnFormat(std::string_view text);

} // namespace quelt::importing
