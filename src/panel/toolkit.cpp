/*
 * Keeps the loaded panels in one process-wide registry and gives access by handle to their
 * controls, tables and menu items. A typical change looks up the panel, then the control, edits it
 * in place and bumps the revision counters through touch(), which is how the window learns that it
 * must redraw. Writing a new number to a control or table cell also clears the readouts computed
 * from it, and that clearing passes on down the chain. The registry takes no lock, so calls from
 * several threads would need ordering from outside.
 */
#include "panel/toolkit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

namespace quelt::panel {

int mainpanel = 0;
int waitpanel = 0;

namespace {

struct Runtime {
  std::map<int, std::unique_ptr<Panel>> panels;
  // Starts at 1 so that 0, the initial value of mainpanel and waitpanel, matches no loaded panel.
  int nextHandle = 1;
  bool quit = false;
  int exitCode = 0;
  RuntimeHooks hooks;
  std::uint64_t revision = 0;
};

Runtime& runtime() {
  static Runtime instance;
  return instance;
}

double limit(double value, double low, double high) {
  if (value < low) return low;
  return std::min(value, high);
}

Control& ctrl(int panelHandle, int id) {
  return panel(panelHandle).control(id);
}

bool isIntegerType(const Control& c) {
  return c.type == DataType::Int || c.type == DataType::UInt16;
}

// Brings a number into what the control can hold.
double coerce(const Control& c, double value) {
  // Truncation comes before the limit, so 0.9 gives 0 and 2 gives 1; the control's own minimum and
  // maximum play no part here.
  if (c.kind == ControlKind::Switch || c.kind == ControlKind::CheckBox)
    return std::isnan(value) ? 0 : limit(std::trunc(value), 0, 1);
  if (isIntegerType(c)) {
    // NaN leaves the current number in place. After clearValue() that number is itself NaN, so a
    // change of limits keeps the readout empty.
    if (std::isnan(value)) return c.number;
    value = std::trunc(value);
  }
  return limit(value, c.minimum, c.maximum);
}

// NaN differs from itself under ==, so without the second test writing NaN over NaN would count as
// a change and clear the dependent readouts.
bool sameNumber(double a, double b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

const RingItem* selectedItem(const Control& c) {
  if (c.index < 0 || c.index >= static_cast<int>(c.items.size())) return nullptr;
  return &c.items[static_cast<std::size_t>(c.index)];
}

} // namespace

void touch(Control& control) {
  ++control.revision;
  ++runtime().revision;
}

std::uint64_t modelRevision() {
  return runtime().revision;
}

// ---- panels and the run loop ----

int loadPanel(std::unique_ptr<Panel> p) {
  Runtime& rt = runtime();
  const int handle = rt.nextHandle++;
  // dispatchMenu() hands this handle to the menu callback. It must be set before the move below,
  // which leaves p empty.
  if (p->menuBar()) p->menuBar()->handle = handle;
  rt.panels.emplace(handle, std::move(p));
  ++rt.revision;
  return handle;
}

void discardPanel(int handle) {
  runtime().panels.erase(handle);
  ++runtime().revision;
}

void discardAllPanels() {
  Runtime& rt = runtime();
  rt.panels.clear();
  rt.nextHandle = 1;
  rt.quit = false;
  rt.exitCode = 0;
  // The revision counts on rather than restarting, so a window comparing it with an earlier value
  // still sees a change. The hooks are kept as well.
  ++rt.revision;
  mainpanel = 0;
  waitpanel = 0;
}

bool panelExists(int handle) {
  return runtime().panels.count(handle) != 0;
}

Panel& panel(int handle) {
  auto& panels = runtime().panels;
  auto it = panels.find(handle);
  if (it == panels.end()) throw std::out_of_range("no such panel");
  return *it->second;
}

static void setVisibility(int handle, bool visible) {
  // An unknown handle throws here, before the hook runs; otherwise the hook finds the panel
  // already updated.
  panel(handle).setVisible(visible);
  ++runtime().revision;
  if (runtime().hooks.panelVisibility) runtime().hooks.panelVisibility(handle, visible);
}

void displayPanel(int handle) {
  setVisibility(handle, true);
}
void hidePanel(int handle) {
  setVisibility(handle, false);
}

void quitUserInterface(int exitCode) {
  // Flag and code are stored before the hook runs, so the hook can already read them.
  runtime().quit = true;
  runtime().exitCode = exitCode;
  if (runtime().hooks.quit) runtime().hooks.quit();
}

bool quitRequested() {
  return runtime().quit;
}
int quitExitCode() {
  return runtime().exitCode;
}

void processDrawEvents() {
  if (runtime().hooks.processDrawEvents) runtime().hooks.processDrawEvents();
}

void setRuntimeHooks(RuntimeHooks hooks) {
  runtime().hooks = std::move(hooks);
}

// ---- values ----

double getDouble(int p, int id) {
  const Control& c = ctrl(p, id);
  if (c.kind == ControlKind::Ring) {
    const RingItem* item = selectedItem(c);
    return item ? item->number : 0;
  }
  return c.number;
}

int getInt(int p, int id) {
  const double v = getDouble(p, id);
  if (!std::isfinite(v)) return 0;
  // Clamping comes before the cast because converting a double outside int's range is undefined:
  // 3e9 gives 2147483647, and -2.7 gives -2.
  return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

std::string getString(int p, int id) {
  const Control& c = ctrl(p, id);
  if (c.kind == ControlKind::Ring) {
    const RingItem* item = selectedItem(c);
    return item ? item->text : std::string();
  }
  return c.text;
}

// Readouts computed from a control's value no longer hold when that value changes.
static void clearComputedFrom(int p, int id) {
  // Skipping readouts already cleared ends the recursion: clearValue() marks a control before it
  // comes back here, so even readouts computed from each other do not loop.
  for (auto& [other, c] : panel(p).controls())
    if (std::find(c.computedFrom.begin(), c.computedFrom.end(), id) != c.computedFrom.end() &&
        !c.cleared)
      clearValue(p, other);
}

void setDouble(int p, int id, double value) {
  Control& c = ctrl(p, id);
  bool changed = false;
  if (c.kind == ControlKind::Ring) {
    const int index = ringIndexOfValue(p, id, value);
    changed = index >= 0 && index != c.index;
    // A number that no item carries leaves the selection as it was.
    if (index >= 0) c.index = index;
  } else {
    const double before = c.number;
    c.number = coerce(c, value);
    // Compared after coercion, so writing 12 to a control that is limited to 10 and shows 10 is no
    // change. A cleared control counts as changed whatever is written.
    changed = c.cleared || !sameNumber(before, c.number);
    c.cleared = false;
  }
  touch(c);
  if (changed) clearComputedFrom(p, id);
}

void setInt(int p, int id, int value) {
  setDouble(p, id, static_cast<double>(value));
}

void setString(int p, int id, std::string_view value) {
  Control& c = ctrl(p, id);
  if (c.kind == ControlKind::Ring) {
    const int index = ringIndexOfValue(p, id, value);
    if (index >= 0) c.index = index;
  } else {
    // A negative maxLength counts as 0 and gives empty text; cast directly to size_t it would
    // become a huge length.
    c.text = std::string(value.substr(0, static_cast<std::size_t>(std::max(c.maxLength, 0))));
    c.cleared = false;
  }
  touch(c);
}

void clearValue(int p, int id) {
  Control& c = ctrl(p, id);
  c.number = std::numeric_limits<double>::quiet_NaN();
  if (c.type == DataType::String) c.text.clear();
  c.cleared = true;
  // The doubt goes with the value it described. setDouble() and setString() leave it alone, so a
  // caller replacing a value handles the doubt separately.
  c.doubt.clear();
  touch(c);
  clearComputedFrom(p, id);
}

bool isCleared(int p, int id) {
  return ctrl(p, id).cleared;
}

// ---- attributes ----

bool isDimmed(int p, int id) {
  return ctrl(p, id).dimmed;
}

void setDimmed(int p, int id, bool dimmed) {
  Control& c = ctrl(p, id);
  c.dimmed = dimmed;
  touch(c);
}

double minimumOf(int p, int id) {
  return ctrl(p, id).minimum;
}
double maximumOf(int p, int id) {
  return ctrl(p, id).maximum;
}
double incrementOf(int p, int id) {
  return ctrl(p, id).increment;
}

void setMinimum(int p, int id, double minimum) {
  Control& c = ctrl(p, id);
  c.minimum = minimum;
  c.number = coerce(c, c.number);
  touch(c);
}

void setMaximum(int p, int id, double maximum) {
  Control& c = ctrl(p, id);
  c.maximum = maximum;
  c.number = coerce(c, c.number);
  touch(c);
}

void setIncrement(int p, int id, double increment) {
  Control& c = ctrl(p, id);
  c.increment = increment;
  touch(c);
}

int textBgColor(int p, int id) {
  return ctrl(p, id).textBgColor;
}

void setTextBgColor(int p, int id, int color) {
  Control& c = ctrl(p, id);
  c.textBgColor = color;
  touch(c);
}

std::string valueTooltip(int p, int id) {
  return ctrl(p, id).valueTooltip;
}

void setValueTooltip(int p, int id, std::string_view text) {
  Control& c = ctrl(p, id);
  c.valueTooltip = std::string(text);
  touch(c);
}

void setPanelSubtitle(int p, std::string_view subtitle) {
  // An equal subtitle returns early so that the revision stays still and no redraw follows. An
  // unknown panel is ignored here, where panel() would throw.
  if (!panelExists(p) || panel(p).subtitle() == subtitle) return;
  panel(p).setSubtitle(std::string(subtitle));
  ++runtime().revision;
}

std::string valueDoubt(int p, int id) {
  return ctrl(p, id).doubt;
}

void setValueDoubt(int p, int id, std::string_view text) {
  Control& c = ctrl(p, id);
  c.doubt = std::string(text);
  touch(c);
}

int buttonColor(int p, int id) {
  return ctrl(p, id).buttonColor;
}

void setButtonColor(int p, int id, int color) {
  Control& c = ctrl(p, id);
  c.buttonColor = color;
  touch(c);
}

// ---- tables ----

static TableModel& tableOf(Control& c) {
  if (!c.table) throw std::logic_error("control is not a table");
  return *c.table;
}

double cellValue(int p, int id, int column, int row) {
  return tableOf(ctrl(p, id)).cell(column, row).value;
}

const TableCell& tableCell(int p, int id, int column, int row) {
  return tableOf(ctrl(p, id)).cell(column, row);
}

void setCellValue(int p, int id, int column, int row, double value) {
  Control& c = ctrl(p, id);
  // Reading the old value first also makes a cell outside the table throw before anything changes.
  // The later comparison uses the limited value, so writing 12 over 10 in a cell whose maximum is
  // 10 keeps the dependent readouts.
  const double before = tableOf(c).cell(column, row).value;
  tableOf(c).setValue(column, row, value);
  touch(c);
  if (!sameNumber(before, tableOf(c).cell(column, row).value)) clearComputedFrom(p, id);
}

int tableRows(int p, int id) {
  return tableOf(ctrl(p, id)).rows();
}
int tableColumns(int p, int id) {
  return tableOf(ctrl(p, id)).columns();
}

void setCellRangeDimmed(int p, int id, CellRange range, bool dimmed) {
  Control& c = ctrl(p, id);
  tableOf(c).setDimmed(range, dimmed);
  touch(c);
}

void setCellRangeMinimum(int p, int id, CellRange range, double minimum) {
  Control& c = ctrl(p, id);
  tableOf(c).setMinimum(range, minimum);
  touch(c);
}

void setCellRangeMaximum(int p, int id, CellRange range, double maximum) {
  Control& c = ctrl(p, id);
  tableOf(c).setMaximum(range, maximum);
  touch(c);
}

void setCellRangeTextBgColor(int p, int id, CellRange range, int color) {
  Control& c = ctrl(p, id);
  tableOf(c).setTextBgColor(range, color);
  touch(c);
}

// ---- menus ----

static MenuItem& menuItem(int p, int item) {
  MenuBarModel* bar = panel(p).menuBar();
  MenuItem* found = bar ? bar->find(item) : nullptr;
  if (!found) throw std::out_of_range("no such menu item");
  return *found;
}

bool menuItemChecked(int p, int item) {
  return menuItem(p, item).checked;
}

void setMenuItemChecked(int p, int item, bool checked) {
  menuItem(p, item).checked = checked;
  // menuItem() has thrown by now if the panel has no menu bar, so the pointer is not null here.
  ++panel(p).menuBar()->revision;
  ++runtime().revision;
}

} // namespace quelt::panel
