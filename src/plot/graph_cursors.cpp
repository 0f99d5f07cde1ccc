#include "plot/graph_cursors.h"

#include "plot/range_limit.h"
#include "ui/colors.h"
#include "ui/events.h"
#include "ui/main_panel.h"
#include "ui/toolkit.h"

#include <cmath>

namespace quelt::plot {

namespace {

namespace MP = ui::MainPanel;
namespace C = ui::Color;
using ui::Axis;

constexpr int kCursorA = 1, kCursorB = 2, kLevelCursor = 3, kMeasuringCursor = 1;

bool isGraphEvent(int event) {
  return event == ui::Event::Commit || event == ui::Event::ValueChanged || event == ui::Event::Zoom;
}

// The TTPs are where the cursors stand; the ratio keeps whatever the division gives, a TTP B
// of 0 included, so the readout shows that it is not a number rather than a made-up value.
void showTtpReadouts() {
  const int p = ui::mainpanel;
  const double ttpA = ui::graphCursor(p, MP::ProcessedDataGraph, kCursorA).x;
  const double ttpB = ui::graphCursor(p, MP::ProcessedDataGraph, kCursorB).x;
  ui::setDouble(p, MP::TTPChanA, ttpA);
  ui::setDouble(p, MP::TTPChanB, ttpB);
  ui::setDouble(p, MP::TTPratio, ui::getDouble(p, MP::TTPChanA) / ui::getDouble(p, MP::TTPChanB));
}

// After a search the channels keep the search's colours and the ratio is found only when both
// were; anything else means the readouts no longer show a search result.
void colourTtpReadouts(int control) {
  const int p = ui::mainpanel;
  if (control == MP::Search) {
    const bool bothFound = ui::textBgColor(p, MP::TTPChanA) == C::Green &&
                           ui::textBgColor(p, MP::TTPChanB) == C::Green;
    ui::setTextBgColor(p, MP::TTPratio, bothFound ? C::Green : C::Red);
    return;
  }
  for (int readout : {MP::TTPChanA, MP::TTPChanB, MP::TTPratio})
    ui::setTextBgColor(p, readout, C::Yellow);
  if (ui::buttonColor(p, MP::Search) == C::Green) ui::setButtonColor(p, MP::Search, C::Yellow);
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

int ProcessedDataGraph(int, int control, int event, void*, int, int) {
  if (!isGraphEvent(event)) return 0;
  ui::processDrawEvents();
  showTtpReadouts();
  colourTtpReadouts(control);
  const int p = ui::mainpanel;
  const ui::AxisRange x = ui::axisRange(p, MP::ProcessedDataGraph, Axis::Bottom);
  const ui::AxisRange y = ui::axisRange(p, MP::ProcessedDataGraph, Axis::Left);
  ui::setIncrement(p, MP::SearchVal, (y.max - y.min) / 100);
  followLevelCursor(control, x, y);
  return 0;
}

} // namespace quelt::plot
