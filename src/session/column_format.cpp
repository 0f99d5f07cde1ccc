/*
 * Turns the text in the Columns box into the column map that later loads use. Init takes the text
 * from the box or from a chosen ring item, has it checked, and stores the resulting map in the
 * shared globals, from which currentColumnMap rebuilds it. The verdict itself is kept in the
 * background colour of Columns: red until the check passes, then green. An accepted format also
 * sets the colour of LoadNeg, dims the rows of absent channels and resets the stages.
 */
#include "session/column_format.h"

#include "import/column_map.h"
#include "panel/colors.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"
#include "session/stage_tracker.h"

#include <optional>
#include <string>

namespace quelt::session {

using namespace quelt::importing;

namespace {

using namespace quelt::data;
namespace panel = quelt::panel;
namespace MP = quelt::panel::MainPanel;

constexpr int kCustomItem = 0;
constexpr int kAddToListItem = 1;
constexpr int kFirstProfileItem = 2;
constexpr int kDescriptionLength = 49;

// Keeps the ring in step with the text: a format that equals no ring value shows as the custom
// item.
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
  // The prompt is given the same limit; the cut holds the label to 49 characters whatever the
  // prompt returns.
  if (description->size() > kDescriptionLength) description->resize(kDescriptionLength);
  panel::appendRingItem(panel::mainpanel, MP::ParserDefaults, *description, format);
  panel::setRingIndex(panel::mainpanel, MP::ParserDefaults,
                      panel::ringItemCount(panel::mainpanel, MP::ParserDefaults) - 1);
}

// The limits that follow from the integration time.
void limitByIntegrationTime(double interval) {
  // The interval is in seconds: 100 ms arrives as 0.1, so FilterFreq may not go below 1.2 nor
  // DecimationRes below 0.1.
  panel::setMinimum(panel::mainpanel, MP::FilterFreq, 2.0 * interval + 1.0);
  panel::setMinimum(panel::mainpanel, MP::DecimationRes, interval);
}

} // namespace

ColumnMap currentColumnMap() {
  ColumnMap map;
  for (int e = 0; e < kMapEntries; ++e) {
    map.location[static_cast<std::size_t>(e)] = dataLoc[static_cast<std::size_t>(e)];
    map.present[static_cast<std::size_t>(e)] = hasData[static_cast<std::size_t>(e)] != 0;
  }
  map.columns = cols;
  map.negativeColumns = negCols;
  map.interval = intTime;
  map.timeBase = timeBase;
  // Validity has no global of its own, so changing the colour of Columns changes what callers of
  // this function get.
  map.valid = panel::textBgColor(panel::mainpanel, MP::Columns) == panel::Color::Green;
  return map;
}

namespace {

// Leaves map.valid out, because the colour of Columns carries it.
void storeMap(const ColumnMap& map) {
  for (int e = 0; e < kMapEntries; ++e) {
    dataLoc[static_cast<std::size_t>(e)] = map.location[static_cast<std::size_t>(e)];
    hasData[static_cast<std::size_t>(e)] = map.present[static_cast<std::size_t>(e)] ? 1 : 0;
  }
  cols = map.columns;
  negCols = map.negativeColumns;
  intTime = map.interval;
  timeBase = map.timeBase;
}

// NormTable has two rows per channel, the other tables one: channel 0 owns NormTable rows 1 and 2,
// channel 1 rows 3 and 4.
void dimDisabledChannelRows(const ColumnMap& map) {
  for (int c = 0; c < kMapChannels; ++c) {
    const bool dimmed = !map.channel(c);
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

void acceptColumnFormat(const ColumnMap& map) {
  panel::setTextBgColor(panel::mainpanel, MP::Columns, panel::Color::Green);
  // Yellow means that a negative file is expected and not yet chosen, which blocks a run load; red
  // means that the format has no use for one.
  panel::setButtonColor(panel::mainpanel, MP::LoadNeg,
                        map.negativeColumns != 0 ? panel::Color::Yellow : panel::Color::Red);
  dimDisabledChannelRows(map);
  session::TrackProgress(session::Stage::Reset);
}

} // namespace

int Init(int, int control, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  if (control == MP::ParserDefaults) {
    const int item = panel::ringIndex(panel::mainpanel, MP::ParserDefaults);
    // Adding to the list leaves Columns and its colour alone, so the format is not checked again.
    if (item == kAddToListItem) {
      addToTemporaryList();
      return 0;
    }
    if (item >= kFirstProfileItem)
      panel::setString(panel::mainpanel, MP::Columns,
                       panel::ringText(panel::mainpanel, MP::ParserDefaults, item));
  }

  const double intervalMs = panel::getDouble(panel::mainpanel, MP::IntTime);
  limitByIntegrationTime(intervalMs / 1000.0);
  // Red goes on before the check, so the map handed to checkColumnFormat is not valid and a
  // failure needs no further step to mark the box.
  panel::setTextBgColor(panel::mainpanel, MP::Columns, panel::Color::Red);
  const std::string format = panel::getString(panel::mainpanel, MP::Columns);
  selectProfileMatching(format);
  const ColumnCheck check = checkColumnFormat(
      currentColumnMap(), format, panel::getInt(panel::mainpanel, MP::TimeData) == 1, intervalMs);
  // Stored even when the check failed, so the globals then hold the map of a rejected format; the
  // red box is what keeps loads from using it.
  storeMap(check.map);
  if (check.failure) {
    session::showLoadReadiness();
    panel::messagePopup("Error", check.failure->text, check.failure->detail);
    return -1;
  }
  acceptColumnFormat(check.map);
  return 0;
}

} // namespace quelt::session
