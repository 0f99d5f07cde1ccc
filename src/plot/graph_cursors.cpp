#include "plot/graph_cursors.h"

#include "data/data_store.h"
#include "plot/range_limit.h"
#include "ui/colors.h"
#include "ui/events.h"
#include "ui/main_panel.h"
#include "ui/toolkit.h"

#include <cmath>
#include <optional>

namespace quelt::plot {

namespace {

namespace MP = ui::MainPanel;
namespace C = ui::Color;
using ui::Axis;

constexpr int kCursorA = 1, kCursorB = 2, kLevelCursor = 3, kMeasuringCursor = 1;

bool isGraphEvent(int event) {
  return event == ui::Event::Commit || event == ui::Event::ValueChanged || event == ui::Event::Zoom;
}

struct TtpSlot {
  int cursor;
  int readout;
};
constexpr TtpSlot kTtpSlots[] = {{kCursorA, MP::TTPChanA}, {kCursorB, MP::TTPChanB}};

bool userMovedCursor(int control, int event, int cursor, int movedCursor) {
  return control == MP::ProcessedDataGraph &&
         (event == ui::Event::Commit || event == ui::Event::ValueChanged) && movedCursor == cursor;
}

// Whether a TTP readout shows its cursor: after a search, when the search found it; when the
// user drags that cursor over analysed data; otherwise when it showed a value already. A
// cleared readout stays empty: its cursor stands where an earlier search or run left it, which
// says nothing about the data now shown.
bool showsTtp(const TtpSlot& slot, int control, int event, int movedCursor) {
  const int p = ui::mainpanel;
  if (control == MP::Search) return ui::textBgColor(p, slot.readout) == C::Green;
  const bool shown = !ui::isCleared(p, slot.readout);
  if (userMovedCursor(control, event, slot.cursor, movedCursor))
    return shown || data::decimData.valid != 0;
  return shown;
}

// The TTPs are where the cursors stand; the ratio keeps whatever the division gives, a TTP B
// of 0 included, so the readout shows that it is not a number rather than a made-up value. The
// ratio is there only when both TTPs are.
void showTtpReadouts(int control, int event, int movedCursor) {
  const int p = ui::mainpanel;
  bool both = true;
  for (const TtpSlot& slot : kTtpSlots) {
    if (showsTtp(slot, control, event, movedCursor)) {
      ui::setDouble(p, slot.readout, ui::graphCursor(p, MP::ProcessedDataGraph, slot.cursor).x);
    } else {
      ui::clearValue(p, slot.readout);
      both = false;
    }
  }
  if (both)
    ui::setDouble(p, MP::TTPratio, ui::getDouble(p, MP::TTPChanA) / ui::getDouble(p, MP::TTPChanB));
  else
    ui::clearValue(p, MP::TTPratio);
}

// After a search the channels keep the search's colours and the ratio is found only when both
// were; anything else means the readouts no longer show a search result. An empty readout keeps
// its colour: it was not adjusted.
void colourTtpReadouts(int control) {
  const int p = ui::mainpanel;
  if (control == MP::Search) {
    const bool bothFound = ui::textBgColor(p, MP::TTPChanA) == C::Green &&
                           ui::textBgColor(p, MP::TTPChanB) == C::Green;
    ui::setTextBgColor(p, MP::TTPratio, bothFound ? C::Green : C::Red);
    return;
  }
  for (int readout : {MP::TTPChanA, MP::TTPChanB, MP::TTPratio})
    if (!ui::isCleared(p, readout)) ui::setTextBgColor(p, readout, C::Yellow);
  if (ui::buttonColor(p, MP::Search) == C::Green) ui::setButtonColor(p, MP::Search, C::Yellow);
}

// What the search found, kept so that Edit > Undo Cursor Move can put it back.
void markSearchResult() {
  const int p = ui::mainpanel;
  for (const TtpSlot& slot : kTtpSlots) {
    ui::CursorMark mark;
    mark.placed = ui::textBgColor(p, slot.readout) == C::Green;
    if (mark.placed) mark.at = ui::graphCursor(p, MP::ProcessedDataGraph, slot.cursor);
    ui::setGraphCursorMark(p, MP::ProcessedDataGraph, slot.cursor, mark);
  }
}

// The level cursor and SearchVal: the user's cursor sets the value; otherwise the cursor shows
// the value at the left edge, kept inside the visible range.
void followLevelCursor(int control, ui::AxisRange x, ui::AxisRange y) {
  const int p = ui::mainpanel;
  if (control == MP::ProcessedDataGraph) {
    const double level = ui::graphCursor(p, MP::ProcessedDataGraph, kLevelCursor).y;
    if (std::isfinite(level)) ui::setDouble(p, MP::SearchVal, level);
    return;
  }
  const double level = limit(ui::getDouble(p, MP::SearchVal), y.min, y.max);
  ui::setGraphCursor(p, MP::ProcessedDataGraph, kLevelCursor, x.min, level);
}

} // namespace

int RawDataGraph(int, int, int event, void*, int, int) {
  if (!isGraphEvent(event)) return 0;
  ui::processDrawEvents();
  const int p = ui::mainpanel;
  const ui::Cursor cursor = ui::graphCursor(p, MP::RawDataGraph, kMeasuringCursor);
  ui::setDouble(p, MP::RawDataX, cursor.x);
  ui::setDouble(p, MP::RawDataY, cursor.y);
  return 0;
}

int ProcessedDataGraph(int, int control, int event, void*, int movedCursor, int) {
  if (!isGraphEvent(event)) return 0;
  ui::processDrawEvents();
  showTtpReadouts(control, event, movedCursor);
  colourTtpReadouts(control);
  if (control == MP::Search) markSearchResult();
  const int p = ui::mainpanel;
  const ui::AxisRange x = ui::axisRange(p, MP::ProcessedDataGraph, Axis::Bottom);
  const ui::AxisRange y = ui::axisRange(p, MP::ProcessedDataGraph, Axis::Left);
  ui::setIncrement(p, MP::SearchVal, (y.max - y.min) / 100);
  followLevelCursor(control, x, y);
  return 0;
}

void RestoreFoundTtp() {
  const int p = ui::mainpanel;
  bool restored = false;
  for (const TtpSlot& slot : kTtpSlots) {
    const std::optional<ui::CursorMark> mark =
        ui::graphCursorMark(p, MP::ProcessedDataGraph, slot.cursor);
    if (!mark) continue;
    restored = true;
    if (mark->placed) {
      // The plot the search attached the cursor to is gone after a redraw: the place stays.
      if (!ui::setGraphCursorIndex(p, MP::ProcessedDataGraph, slot.cursor, mark->at.plot,
                                   mark->at.pointIndex))
        ui::setGraphCursor(p, MP::ProcessedDataGraph, slot.cursor, mark->at.x, mark->at.y);
    }
    ui::setTextBgColor(p, slot.readout, mark->placed ? C::Green : C::Red);
  }
  if (!restored) return;
  ProcessedDataGraph(0, MP::Search, ui::Event::Commit, nullptr, 0, 0);
  if (ui::buttonColor(p, MP::Search) == C::Yellow) ui::setButtonColor(p, MP::Search, C::Green);
}

} // namespace quelt::plot
