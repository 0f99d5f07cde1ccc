#include "import/column_format.h"

#include "data/data_store.h"
#include "import/column_format_text.h"
#include "panel/colors.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/message_detail.h"
#include "panel/toolkit.h"
#include "pipeline/stage_tracker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace quelt::importing {

namespace {

using namespace quelt::data;
namespace panel = quelt::panel;
namespace MP = quelt::panel::MainPanel;

constexpr int kCustomItem = 0;
constexpr int kAddToListItem = 1;
constexpr int kFirstProfileItem = 2;
constexpr int kDescriptionLength = 49;

// The dataLoc entry fed by each location of the text, in the text's order.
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
std::int32_t& flag(int entry) {
  return hasData[static_cast<std::size_t>(entry)];
}
std::int32_t& location(int entry) {
  return dataLoc[static_cast<std::size_t>(entry)];
}

void selectProfileMatching(const std::string& format) {
  const int index = panel::ringIndexOfValue(panel::mainpanel, MP::ParserDefaults, format);
  panel::setRingIndex(panel::mainpanel, MP::ParserDefaults, index >= 0 ? index : kCustomItem);
}

// Adds the text in Columns to the ring under a description the user gives. Cancelling the prompt
// adds nothing and puts the ring back on the item that matches Columns.
void addToTemporaryList() {
  const std::string format = panel::getString(panel::mainpanel, MP::Columns);
  std::optional<std::string> description = panel::dialogs().prompt(
      "Prompt", "Enter a short description for this column format:", kDescriptionLength);
  if (!description) {
    selectProfileMatching(format);
    return;
  }
  if (description->size() > kDescriptionLength) description->resize(kDescriptionLength);
  panel::appendRingItem(panel::mainpanel, MP::ParserDefaults, *description, format);
  panel::setRingIndex(panel::mainpanel, MP::ParserDefaults,
                      panel::ringItemCount(panel::mainpanel, MP::ParserDefaults) - 1);
}

void readIntegrationTime() {
  intTime = panel::getDouble(panel::mainpanel, MP::IntTime) / 1000.0;
  panel::setMinimum(panel::mainpanel, MP::FilterFreq, 2.0 * intTime + 1.0);
  panel::setMinimum(panel::mainpanel, MP::DecimationRes, intTime);
}

// What the text gives goes into the globals; what it does not reach keeps its value, apart from
// the locations, which start from 0.
void applyColumnFormat(const ColumnFormatText& format) {
  dataLoc.fill(0);
  if (format.timeScale) timeBase = *format.timeScale;
  if (format.columns) cols = *format.columns;
  if (format.negativeColumns) negCols = *format.negativeColumns;
  for (int l = 0; l < format.locationCount; ++l)
    location(kEntryOfLocation[static_cast<std::size_t>(l)]) =
        format.locations[static_cast<std::size_t>(l)];
}

// A failed check: the message's text and what exactly was wrong.
struct Failure {
  const char* text;
  std::string detail;
};
using Check = std::optional<Failure>;

// Each map entry as people name it, and the column it names as written in the text.
std::string entryName(int entry) {
  static constexpr std::array<const char*, 4> kChannel{"A", "B", "NA", "NB"};
  static constexpr std::array<const char*, 3> kKind{"value", "temperature", "time"};
  return std::string(kChannel[static_cast<std::size_t>(entry % kChannels)]) + " " +
         kKind[static_cast<std::size_t>(entry / kChannels)];
}

bool inNegativeFile(int entry) {
  return negCols != 0 && std::find(kNegativeEntries.begin(), kNegativeEntries.end(), entry) !=
                             kNegativeEntries.end();
}

Check checkTimeScale() {
  const bool realTime = panel::getInt(panel::mainpanel, MP::TimeData) == 1;
  if (realTime && !(std::isfinite(timeBase) && timeBase > 0))
    return Failure{"Invalid time scale (must be greater than 0)",
                   "the time scale reads " + panel::shortNumber(timeBase * 1000.0)};
  return std::nullopt;
}

Check checkColumnCounts() {
  if (std::int64_t{cols} + negCols > 12 || cols < 1 || negCols < 0)
    return Failure{"Too many columns (>12) or minimums not met",
                   "the run file has " + std::to_string(cols) + " columns and the negative file " +
                       std::to_string(negCols) +
                       "; the run file needs at least 1, the two together at most 12"};
  return std::nullopt;
}

// Flags from the locations as given, then the negative-file entries moved past the run file's
// columns, then every entry made 0-based.
Check mapLocations() {
  for (int k = 0; k < kMapEntries; ++k)
    flag(k) = location(k) >= 1 ? 1 : 0;
  if (negCols != 0) {
    for (int k : kNegativeEntries)
      location(k) = static_cast<std::int32_t>(
          std::clamp<std::int64_t>(std::int64_t{location(k)} + cols, INT32_MIN, INT32_MAX));
  }
  const std::int64_t columns = std::int64_t{cols} + negCols;
  for (int k = 0; k < kMapEntries; ++k) {
    if (location(k) > columns || location(k) < 0) {
      const bool negative = inNegativeFile(k);
      const std::int64_t given = negative ? std::int64_t{location(k)} - cols : location(k);
      return Failure{"Invalid column location (loc>columns or loc<0)",
                     entryName(k) + " is column " + std::to_string(given) + "; the " +
                         (negative ? "negative" : "run") + " file has " +
                         std::to_string(negative ? negCols : cols) + " columns"};
    }
    location(k) -= 1;
  }
  return std::nullopt;
}

// One channel with a value and a time but no temperature switches temperature off for all.
bool temperatureUsed() {
  for (int c = 0; c < kChannels; ++c)
    if (flag(valueEntry(c)) && flag(timeEntry(c)) && !flag(tempEntry(c))) return false;
  return true;
}

void disableIncompleteChannels(bool withTemperature) {
  for (int c = 0; c < kChannels; ++c) {
    if (!flag(valueEntry(c)) || !flag(timeEntry(c))) {
      flag(valueEntry(c)) = 0;
      flag(tempEntry(c)) = 0;
      flag(timeEntry(c)) = 0;
    }
    if (!withTemperature) flag(tempEntry(c)) = 0;
  }
}

Failure sharedColumn(const char* text, int first, int second) {
  return Failure{text, "column " + std::to_string(location(first) + 1) + " is both " +
                           entryName(first) + " and " + entryName(second)};
}

// Channels may share time, temperature and even value columns, but a column is never a value
// and a time (or temperature) at once.
Check checkOverlaps(bool withTemperature) {
  for (int i = 0; i < kChannels; ++i) {
    if (!flag(valueEntry(i))) continue;
    for (int j = 0; j < kChannels; ++j) {
      if (!flag(valueEntry(j))) continue;
      if (location(valueEntry(i)) == location(timeEntry(j)))
        return sharedColumn("A data column and time column cannot occupy the same location",
                            valueEntry(i), timeEntry(j));
      if (withTemperature && location(valueEntry(i)) == location(tempEntry(j)))
        return sharedColumn("A data column and temp column cannot occupy the same location",
                            valueEntry(i), tempEntry(j));
      if (withTemperature && location(tempEntry(i)) == location(timeEntry(j)))
        return sharedColumn("A temp column and time column cannot occupy the same location",
                            tempEntry(i), timeEntry(j));
    }
  }
  return std::nullopt;
}

Check checkSomeChannel() {
  for (int k = 0; k < 8; ++k)
    if (flag(k)) return std::nullopt;
  return Failure{"No channels to process", "no channel has both a value and a time column"};
}

// The checks in their order; the first that fails names its message.
Check checkColumnMap() {
  if (Check failure = checkTimeScale()) return failure;
  if (Check failure = checkColumnCounts()) return failure;
  if (Check failure = mapLocations()) return failure;
  const bool withTemperature = temperatureUsed();
  disableIncompleteChannels(withTemperature);
  if (Check failure = checkOverlaps(withTemperature)) return failure;
  return checkSomeChannel();
}

void dimDisabledChannelRows() {
  for (int c = 0; c < kChannels; ++c) {
    const bool dimmed = flag(valueEntry(c)) == 0;
    panel::setCellRangeDimmed(panel::mainpanel, MP::CroppingTable, panel::CellRange::row(c + 1, 2),
                              dimmed);
    panel::setCellRangeDimmed(panel::mainpanel, MP::NormTable, panel::CellRange::row(2 * c + 1, 2),
                              dimmed);
    panel::setCellRangeDimmed(panel::mainpanel, MP::NormTable, panel::CellRange::row(2 * c + 2, 2),
                              dimmed);
    panel::setCellRangeDimmed(panel::mainpanel, MP::SubNegTable, panel::CellRange::row(c + 1, 2),
                              dimmed);
  }
}

void acceptColumnFormat() {
  panel::setTextBgColor(panel::mainpanel, MP::Columns, panel::Color::Green);
  panel::setButtonColor(panel::mainpanel, MP::LoadNeg,
                        negCols != 0 ? panel::Color::Yellow : panel::Color::Red);
  dimDisabledChannelRows();
  pipeline::TrackProgress(pipeline::Stage::Reset);
}

} // namespace

int Init(int, int control, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  if (control == MP::ParserDefaults) {
    const int item = panel::ringIndex(panel::mainpanel, MP::ParserDefaults);
    if (item == kAddToListItem) {
      addToTemporaryList();
      return 0;
    }
    if (item >= kFirstProfileItem)
      panel::setString(panel::mainpanel, MP::Columns,
                       panel::ringText(panel::mainpanel, MP::ParserDefaults, item));
  }

  readIntegrationTime();
  panel::setTextBgColor(panel::mainpanel, MP::Columns, panel::Color::Red);
  const std::string format = panel::getString(panel::mainpanel, MP::Columns);
  selectProfileMatching(format);
  applyColumnFormat(parseColumnFormat(format));
  timeBase /= 1000.0;
  // In "Index" mode a file time value counts integration periods.
  if (panel::getInt(panel::mainpanel, MP::TimeData) == 0) timeBase = intTime;

  if (const Check failure = checkColumnMap()) {
    panel::messagePopup("Error", failure->text, failure->detail);
    return -1;
  }
  acceptColumnFormat();
  return 0;
}

} // namespace quelt::importing
