#include "plot/graph_cursors.h"

#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "plot/range_limit.h"
#include "session/data_store.h"

#include <cmath>
#include <optional>

namespace quelt::plot {

namespace {

namespace MP = panel::MainPanel;
namespace C = panel::Color;
using panel::Axis;

constexpr int kCursorA = 1, kCursorB = 2, kLevelCursor = 3, kMeasuringCursor = 1;

bool isGraphEvent(int event) {
  return event == panel::Event::Commit || event == panel::Event::ValueChanged ||
         event == panel::Event::Zoom;
}

struct TtpSlot {
  int cursor;
  int readout;
};
constexpr TtpSlot kTtpSlots[] = {{kCursorA, MP::TTPChanA}, {kCursorB, MP::TTPChanB}};

bool userMovedCursor(int control, int event, int cursor, int movedCursor) {
  return control == MP::ProcessedDataGraph &&
         (event == panel::Event::Commit || event == panel::Event::ValueChanged) &&
         movedCursor == cursor;
}

// Whether a TTP readout shows its cursor: after a search, when the search found it; when the
// user drags that cursor over analysed data; otherwise when it showed a value already. A
// cleared readout stays empty: its cursor stands where an earlier search or run left it, which
// says nothing about the data now shown.
bool showsTtp(const TtpSlot& slot, int control, int event, int movedCursor) {
  const int p = panel::mainpanel;
  if (control == MP::Search) return panel::textBgColor(p, slot.readout) == C::Green;
  const bool shown = !panel::isCleared(p, slot.readout);
  if (userMovedCursor(control, event, slot.cursor, movedCursor))
    return shown || session::decimData.valid != 0;
  return shown;
}

// The TTPs are where the cursors stand; the ratio keeps whatever the division gives, a TTP B
// of 0 included, so the readout shows that it is not a number rather than a made-up value. The
// ratio is there only when both TTPs are.
void showTtpReadouts(int control, int event, int movedCursor) {
  const int p = panel::mainpanel;
  bool both = true;
  for (const TtpSlot& slot : kTtpSlots) {
    if (showsTtp(slot, control, event, movedCursor)) {
      panel::setDouble(p, slot.readout,
                       panel::graphCursor(p, MP::ProcessedDataGraph, slot.cursor).x);
    } else {
      panel::clearValue(p, slot.readout);
      both = false;
    }
  }
  if (both)
    panel::setDouble(p, MP::TTPratio,
                     panel::getDouble(p, MP::TTPChanA) / panel::getDouble(p, MP::TTPChanB));
  else
    panel::clearValue(p, MP::TTPratio);
}

// After a search the channels keep the search's colours and the ratio is found only when both
// were; anything else means the readouts no longer show a search result. An empty readout keeps
// its colour: it was not adjusted.
void colourTtpReadouts(int control) {
  const int p = panel::mainpanel;
  if (control == MP::Search) {
    const bool bothFound = panel::textBgColor(p, MP::TTPChanA) == C::Green &&
                           panel::textBgColor(p, MP::TTPChanB) == C::Green;
    panel::setTextBgColor(p, MP::TTPratio, bothFound ? C::Green : C::Red);
    return;
  }
  for (int readout : {MP::TTPChanA, MP::TTPChanB, MP::TTPratio})
    if (!panel::isCleared(p, readout)) panel::setTextBgColor(p, readout, C::Yellow);
  if (panel::buttonColor(p, MP::Search) == C::Green)
    panel::setButtonColor(p, MP::Search, C::Yellow);
}

// What the search found, kept so that Edit > Undo Cursor Move can put it back.
void markSearchResult() {
  const int p = panel::mainpanel;
  for (const TtpSlot& slot : kTtpSlots) {
    panel::CursorMark mark;
    mark.placed = panel::textBgColor(p, slot.readout) == C::Green;
    if (mark.placed) mark.at = panel::graphCursor(p, MP::ProcessedDataGraph, slot.cursor);
    panel::setGraphCursorMark(p, MP::ProcessedDataGraph, slot.cursor, mark);
  }
}

// The level cursor and SearchVal: the user's cursor sets the value; otherwise the cursor shows
// the value at the left edge, kept inside the visible range.
void followLevelCursor(int control, panel::AxisRange x, panel::AxisRange y) {
  const int p = panel::mainpanel;
  if (control == MP::ProcessedDataGraph) {
    const double level = panel::graphCursor(p, MP::ProcessedDataGraph, kLevelCursor).y;
    if (std::isfinite(level)) panel::setDouble(p, MP::SearchVal, level);
    return;
  }
  const double level = limit(panel::getDouble(p, MP::SearchVal), y.min, y.max);
  panel::setGraphCursor(p, MP::ProcessedDataGraph, kLevelCursor, x.min, level);
}

} // namespace

int RawDataGraph(int, int, int event, void*, int, int) {
  if (!isGraphEvent(event)) return 0;
  panel::processDrawEvents();
  const int p = panel::mainpanel;
  const panel::Cursor cursor = panel::graphCursor(p, MP::RawDataGraph, kMeasuringCursor);
  panel::setDouble(p, MP::RawDataX, cursor.x);
  panel::setDouble(p, MP::RawDataY, cursor.y);
  return 0;
}

int ProcessedDataGraph(int, int control, int event, void*, int movedCursor, int) {
  if (!isGraphEvent(event)) return 0;
  panel::processDrawEvents();
  showTtpReadouts(control, event, movedCursor);
  colourTtpReadouts(control);
  if (control == MP::Search) markSearchResult();
  const int p = panel::mainpanel;
  const panel::AxisRange x = panel::axisRange(p, MP::ProcessedDataGraph, Axis::Bottom);
  const panel::AxisRange y = panel::axisRange(p, MP::ProcessedDataGraph, Axis::Left);
  panel::setIncrement(p, MP::SearchVal, (y.max - y.min) / 100);
  followLevelCursor(control, x, y);
  return 0;
}

void RestoreFoundTtp() {
  const int p = panel::mainpanel;
  bool restored = false;
  for (const TtpSlot& slot : kTtpSlots) {
    const std::optional<panel::CursorMark> mark =
        panel::graphCursorMark(p, MP::ProcessedDataGraph, slot.cursor);
    if (!mark) continue;
    restored = true;
    if (mark->placed) {
      // The plot the search attached the cursor to is gone after a redraw: the place stays.
      if (!panel::setGraphCursorIndex(p, MP::ProcessedDataGraph, slot.cursor, mark->at.plot,
                                      mark->at.pointIndex))
        panel::setGraphCursor(p, MP::ProcessedDataGraph, slot.cursor, mark->at.x, mark->at.y);
    }
    panel::setTextBgColor(p, slot.readout, mark->placed ? C::Green : C::Red);
  }
  if (!restored) return;
  ProcessedDataGraph(0, MP::Search, panel::Event::Commit, nullptr, 0, 0);
  if (panel::buttonColor(p, MP::Search) == C::Yellow)
    panel::setButtonColor(p, MP::Search, C::Green);
}

} // namespace quelt::plot
