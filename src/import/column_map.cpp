#include "import/column_map.h"

#include "import/column_format_text.h"
#include "text/message_detail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quelt::importing {

namespace {

constexpr int kChannels = kMapChannels;
// The map entry fed by each location of the text, in the text's order.
constexpr std::array<int, kLocations> kEntryOfLocation{8, 0, 4, 9, 1, 5, 10, 2, 6, 11, 3, 7};
// The entries that name columns of a separate negative file: NA and NB.
constexpr std::array<int, 6> kNegativeEntries{2, 3, 6, 7, 10, 11};

int valueEntry(int c) {
  return kValueEntry + c;
}
int tempEntry(int c) {
  return kTempEntry + c;
}
int timeEntry(int c) {
  return kTimeEntry + c;
}

using Check = std::optional<FormatFailure>;

// The check works on a copy of the map, step by step, as the globals it replaces were.
class Checker {
public:
  explicit Checker(ColumnMap map) : m_(map) {}
  ColumnMap& map() { return m_; }

  // What the text gives goes into the map; what it does not reach keeps its value, apart from
  // the locations, which start from 0.
  void apply(const ColumnFormatText& format) {
    m_.location.fill(0);
    if (format.timeScale) m_.timeBase = *format.timeScale;
    if (format.columns) m_.columns = *format.columns;
    if (format.negativeColumns) m_.negativeColumns = *format.negativeColumns;
    for (int l = 0; l < format.locationCount; ++l)
      loc(kEntryOfLocation[static_cast<std::size_t>(l)]) =
          format.locations[static_cast<std::size_t>(l)];
  }

  Check checkTimeScale(bool realTime) const {
    if (realTime && !(std::isfinite(m_.timeBase) && m_.timeBase > 0))
      return FormatFailure{"Invalid time scale (must be greater than 0)",
                           "the time scale reads " + text::shortNumber(m_.timeBase * 1000.0)};
    return std::nullopt;
  }

  Check checkColumnCounts() const {
    const int cols = m_.columns, negCols = m_.negativeColumns;
    if (std::int64_t{cols} + negCols > 12 || cols < 1 || negCols < 0)
      return FormatFailure{"Too many columns (>12) or minimums not met",
                           "the run file has " + std::to_string(cols) +
                               " columns and the negative file " + std::to_string(negCols) +
                               "; the run file needs at least 1, the two together at most 12"};
    return std::nullopt;
  }

  // Flags from the locations as given, then the negative-file entries moved past the run
  // file's columns, then every entry made 0-based.
  Check mapLocations() {
    for (int k = 0; k < kMapEntries; ++k)
      flag(k) = loc(k) >= 1;
    if (m_.negativeColumns != 0) {
      for (int k : kNegativeEntries)
        loc(k) = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{loc(k)} + m_.columns,
                                                            INT32_MIN, INT32_MAX));
    }
    const std::int64_t columns = std::int64_t{m_.columns} + m_.negativeColumns;
    for (int k = 0; k < kMapEntries; ++k) {
      if (loc(k) > columns || loc(k) < 0) {
        const bool negative = inNegativeFile(k);
        const std::int64_t given = negative ? std::int64_t{loc(k)} - m_.columns : loc(k);
        return FormatFailure{"Invalid column location (loc>columns or loc<0)",
                             entryName(k) + " is column " + std::to_string(given) + "; the " +
                                 (negative ? "negative" : "run") + " file has " +
                                 std::to_string(negative ? m_.negativeColumns : m_.columns) +
                                 " columns"};
      }
      loc(k) -= 1;
    }
    return std::nullopt;
  }

  // One channel with a value and a time but no temperature switches temperature off for all.
  bool temperatureUsed() const {
    for (int c = 0; c < kChannels; ++c)
      if (flagOf(valueEntry(c)) && flagOf(timeEntry(c)) && !flagOf(tempEntry(c))) return false;
    return true;
  }

  void disableIncompleteChannels(bool withTemperature) {
    for (int c = 0; c < kChannels; ++c) {
      if (!flag(valueEntry(c)) || !flag(timeEntry(c))) {
        flag(valueEntry(c)) = false;
        flag(tempEntry(c)) = false;
        flag(timeEntry(c)) = false;
      }
      if (!withTemperature) flag(tempEntry(c)) = false;
    }
  }

  // Channels may share time, temperature and even value columns, but a column is never a
  // value and a time (or temperature) at once.
  Check checkOverlaps(bool withTemperature) const {
    for (int i = 0; i < kChannels; ++i) {
      if (!flagOf(valueEntry(i))) continue;
      for (int j = 0; j < kChannels; ++j) {
        if (!flagOf(valueEntry(j))) continue;
        if (locOf(valueEntry(i)) == locOf(timeEntry(j)))
          return shared("A data column and time column cannot occupy the same location",
                        valueEntry(i), timeEntry(j));
        if (withTemperature && locOf(valueEntry(i)) == locOf(tempEntry(j)))
          return shared("A data column and temp column cannot occupy the same location",
                        valueEntry(i), tempEntry(j));
        if (withTemperature && locOf(tempEntry(i)) == locOf(timeEntry(j)))
          return shared("A temp column and time column cannot occupy the same location",
                        tempEntry(i), timeEntry(j));
      }
    }
    return std::nullopt;
  }

  Check checkSomeChannel() const {
    for (int k = 0; k < 8; ++k)
      if (flagOf(k)) return std::nullopt;
    return FormatFailure{"No channels to process",
                         "no channel has both a value and a time column"};
  }

private:
  int& loc(int e) { return m_.location[static_cast<std::size_t>(e)]; }
  int locOf(int e) const { return m_.location[static_cast<std::size_t>(e)]; }
  bool& flag(int e) { return m_.present[static_cast<std::size_t>(e)]; }
  bool flagOf(int e) const { return m_.present[static_cast<std::size_t>(e)]; }

  bool inNegativeFile(int entry) const {
    return m_.negativeColumns != 0 &&
           std::find(kNegativeEntries.begin(), kNegativeEntries.end(), entry) !=
               kNegativeEntries.end();
  }

  // Each map entry as people name it.
  static std::string entryName(int entry) {
    static constexpr std::array<const char*, 4> kChannel{"A", "B", "NA", "NB"};
    static constexpr std::array<const char*, 3> kKind{"value", "temperature", "time"};
    return std::string(kChannel[static_cast<std::size_t>(entry % kChannels)]) + " " +
           kKind[static_cast<std::size_t>(entry / kChannels)];
  }

  FormatFailure shared(const char* text, int first, int second) const {
    return FormatFailure{text, "column " + std::to_string(locOf(first) + 1) + " is both " +
                                   entryName(first) + " and " + entryName(second)};
  }

  ColumnMap m_;
};

} // namespace

ColumnCheck checkColumnFormat(const ColumnMap& previous, std::string_view text, bool realTime,
                              double intervalMs) {
  Checker checker(previous);
  ColumnMap& map = checker.map();
  map.valid = false;
  map.interval = intervalMs / 1000.0;
  checker.apply(parseColumnFormat(text));
  map.timeBase /= 1000.0;
  // In "Index" mode a file time value counts integration periods.
  if (!realTime) map.timeBase = map.interval;

  Check failure = checker.checkTimeScale(realTime);
  if (!failure) failure = checker.checkColumnCounts();
  if (!failure) failure = checker.mapLocations();
  if (!failure) {
    const bool withTemperature = checker.temperatureUsed();
    checker.disableIncompleteChannels(withTemperature);
    failure = checker.checkOverlaps(withTemperature);
    if (!failure) failure = checker.checkSomeChannel();
  }
  map.valid = !failure;
  return {map, failure};
}

} // namespace quelt::importing
