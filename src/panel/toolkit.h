#pragma once

// The toolkit operations the program's callbacks use to read and change the panels. Controls are
// addressed by panel handle and control identifier; every callback addresses the main panel
// through the global `mainpanel`. Setting a value never runs a callback.

#include "panel/control.h"
#include "panel/graph_model.h"
#include "panel/panel.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quelt::panel {

// Panel handles of the two panels, 0 until start-up creates them.
extern int mainpanel;
extern int waitpanel;

// ---- panels and the run loop ----
int loadPanel(std::unique_ptr<Panel> panel); // returns the new handle (> 0)
void discardPanel(int handle);
void discardAllPanels();
bool panelExists(int handle);
Panel& panel(int handle); // throws std::out_of_range for an unknown handle
void displayPanel(int handle);
void hidePanel(int handle);
void quitUserInterface(int exitCode);
bool quitRequested();
int quitExitCode();
void processDrawEvents();

// What the window plugs in to follow the model: a panel shown or hidden (the wait panel must be
// painted before long work starts), the loop asked to end, and pending redraws flushed.
struct RuntimeHooks {
  std::function<void(int panel, bool visible)> panelVisibility;
  std::function<void()> quit;
  std::function<void()> processDrawEvents;
};
void setRuntimeHooks(RuntimeHooks hooks);

// A counter bumped by every change to any panel; the window redraws only when it moved.
std::uint64_t modelRevision();

// ---- values ----
double getDouble(int panel, int control);
int getInt(int panel, int control); // numeric controls truncated; rings: the item's number
std::string getString(int panel, int control); // text controls; string rings: the item's text
// Numeric controls: limited to the control's range and, for integer types, truncated toward
// zero. Switches and check boxes take 0 or 1.
void setDouble(int panel, int control, double value);
void setInt(int panel, int control, int value);
// Text controls: cut to the control's maximum length.
void setString(int panel, int control, std::string_view value);
// A readout with nothing to show: its number reads as NaN and the window shows it empty, until a
// value is set again. Readouts computed from it are cleared too.
void clearValue(int panel, int control);
bool isCleared(int panel, int control);

// ---- attributes ----
bool isDimmed(int panel, int control);
void setDimmed(int panel, int control, bool dimmed);
double minimumOf(int panel, int control);
double maximumOf(int panel, int control);
double incrementOf(int panel, int control);
// Limits move the value into range when they pass it.
void setMinimum(int panel, int control, double minimum);
void setMaximum(int panel, int control, double maximum);
void setIncrement(int panel, int control, double increment);
int textBgColor(int panel, int control);
void setTextBgColor(int panel, int control, int color);
int buttonColor(int panel, int control);
void setButtonColor(int panel, int control, int color);
// A tooltip the program writes along with a value; empty when the value speaks for itself.
std::string valueTooltip(int panel, int control);
void setValueTooltip(int panel, int control, std::string_view text);
void setPanelSubtitle(int panel, std::string_view subtitle);
std::string valueDoubt(int panel, int control);
void setValueDoubt(int panel, int control, std::string_view text); // empty: no doubt

// ---- rings ----
int ringIndex(int panel, int control);                               // -1 when empty
void setRingIndex(int panel, int control, int index);                // ignored when out of range
int ringIndexOfValue(int panel, int control, std::string_view text); // -1 when absent
int ringIndexOfValue(int panel, int control, double number);
void appendRingItem(int panel, int control, std::string_view label, std::string_view text);
void appendRingItem(int panel, int control, std::string_view label, double number);
void clearRing(int panel, int control);
int ringItemCount(int panel, int control);
std::string ringLabel(int panel, int control, int index);
std::string ringText(int panel, int control, int index);
double ringNumber(int panel, int control, int index);

// ---- tables ----
double cellValue(int panel, int control, int column, int row);
void setCellValue(int panel, int control, int column, int row, double value);
int tableRows(int panel, int control);
int tableColumns(int panel, int control);
void setCellRangeDimmed(int panel, int control, CellRange range, bool dimmed);
void setCellRangeMinimum(int panel, int control, CellRange range, double minimum);
void setCellRangeMaximum(int panel, int control, CellRange range, double maximum);
void setCellRangeTextBgColor(int panel, int control, CellRange range, int color);
const TableCell& tableCell(int panel, int control, int column, int row);

// ---- graphs ----
GraphModel& graph(int panel, int control);
struct CurveStyle {
  int color = 0xFFFFFF;
  bool thick = false;
  bool dotted = false;
};
// Draws a curve from copies of the points.
int plotXY(int panel, int control, std::span<const double> x, std::span<const double> y,
           CurveStyle style);
// Draws a curve that views the points without copying them: they must stay valid for as long as
// the plot exists (storage with static lifetime, such as the channel data store), and the plot
// shows whatever they hold when it is read.
int plotXYView(int panel, int control, std::span<const double> x, std::span<const double> y,
               CurveStyle style);
int plotLine(int panel, int control, double x1, double y1, double x2, double y2, int color);
int plotRectangle(int panel, int control, double x1, double y1, double x2, double y2, int color,
                  int fillColor);
void deleteGraphPlot(int panel, int control, int plotHandle); // -1 deletes every plot
void setPlotRightAxis(int panel, int control, int plotHandle, bool right);
void setPlotLegend(int panel, int control, int plotHandle, std::string_view name);
std::string plotLegend(int panel, int control, int plotHandle);
AxisRange axisRange(int panel, int control, Axis axis);
bool axisAutoscale(int panel, int control, Axis axis);
void setAxisManual(int panel, int control, Axis axis, double min, double max);
void setAxisAutoscale(int panel, int control, Axis axis);
std::string axisTitle(int panel, int control, Axis axis);
void setAxisTitle(int panel, int control, Axis axis, std::string_view title);
Cursor graphCursor(int panel, int control, int cursor);
void setGraphCursor(int panel, int control, int cursor, double x, double y);
bool setGraphCursorIndex(int panel, int control, int cursor, int plotHandle, int pointIndex);
std::optional<CursorMark> graphCursorMark(int panel, int control, int cursor);
void setGraphCursorMark(int panel, int control, int cursor, std::optional<CursorMark> mark);
void setRedrawSuspended(int panel, int control, bool suspended);

// ---- menus (the main panel's menu bar) ----
bool menuItemChecked(int panel, int item);
void setMenuItemChecked(int panel, int item, bool checked);

// ---- callbacks ----
// Runs the control's bound callback as the toolkit would for a user event on it. Returns the
// callback's result, or 0 when the control has no callback.
int dispatchEvent(int panel, int control, int event, int eventData1 = 0, int eventData2 = 0);
// Runs a control's callback the way one callback calls another: panel 0, the given control
// constant, the given event. Used for follow-on calls that must not know the callee's module.
int callControlCallback(int calleeControl, int controlArgument, int event);
// Runs the menu callback for a menu item.
void dispatchMenu(int panel, int item);

// Marks a control changed after the program edited it in place through panel(...).control(...).
void touch(Control& control);

} // namespace quelt::panel
