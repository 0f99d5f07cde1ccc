/*
 * Holds the current state of the settings, started from their descriptions. Plain numbers pass
 * through coerceNumber on the way in, while choices and profiles keep only a selected position,
 * from which number and text look up the item. Limits and items are copied into each state, so
 * they can change while the program runs and the descriptions stay as they were.
 */
#include "settings/setting_values.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quelt::settings {

namespace {

// NaN fails both comparisons and comes back as NaN. If low lies above high, a value under low
// still gives low.
double limit(double value, double low, double high) {
  if (value < low) return low;
  return std::min(value, high);
}

bool isChoice(SettingKind kind) {
  return kind == SettingKind::Choice || kind == SettingKind::Profile;
}

} // namespace

double coerceNumber(SettingKind kind, NumberType type, double value, double current, double minimum,
                    double maximum) {
  // Two-state settings ignore the limits passed in: 0.9 gives 0, 7 gives 1, and -3 or NaN gives 0.
  if (kind == SettingKind::Switch || kind == SettingKind::CheckBox)
    return std::isnan(value) ? 0 : limit(std::trunc(value), 0, 1);
  // NaN has no whole number, so the current value stays. The fraction goes before the limits
  // apply: with a minimum of 1, 0.7 becomes 0 and then 1.
  if (type == NumberType::Int || type == NumberType::UInt16) {
    if (std::isnan(value)) return current;
    value = std::trunc(value);
  }
  return limit(value, minimum, maximum);
}

SettingValues::SettingValues() {
  for (const SettingDescription& d : allSettings()) {
    SettingState& s = at(d.id);
    s.number = d.number;
    s.text = std::string(d.text);
    s.minimum = d.minimum;
    s.maximum = d.maximum;
    s.items = d.items;
    s.selected = d.selected;
  }
}

// A choice gives its item's number, not its position, and 0 when nothing valid is selected.
double SettingValues::number(Setting s) const {
  const SettingState& state = at(s);
  if (!isChoice(describe(s).kind)) return state.number;
  if (state.selected < 0 || state.selected >= static_cast<int>(state.items.size())) return 0;
  return state.items[static_cast<std::size_t>(state.selected)].number;
}

int SettingValues::integer(Setting s) const {
  const double v = number(s);
  // Converting a non-finite or too large double to int is undefined, hence this check and the
  // clamp: 2.9 gives 2, and 3e9 gives 2147483647.
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

std::string SettingValues::text(Setting s) const {
  const SettingState& state = at(s);
  if (!isChoice(describe(s).kind)) return state.text;
  if (state.selected < 0 || state.selected >= static_cast<int>(state.items.size())) return {};
  return state.items[static_cast<std::size_t>(state.selected)].text;
}

void SettingValues::setNumber(Setting s, double value) {
  const SettingDescription& d = describe(s);
  SettingState& state = at(s);
  if (isChoice(d.kind)) {
    // A number that no item carries leaves the selection alone: 7 for SearchType, with items 0 to
    // 3, changes nothing.
    if (const int index = indexOfNumber(s, value); index >= 0) state.selected = index;
    return;
  }
  state.number = coerceNumber(d.kind, d.type, value, state.number, state.minimum, state.maximum);
}

void SettingValues::setText(Setting s, std::string_view value) {
  const SettingDescription& d = describe(s);
  SettingState& state = at(s);
  if (isChoice(d.kind)) {
    if (const int index = indexOfText(s, value); index >= 0) state.selected = index;
    return;
  }
  // Too long a text is cut without notice, and a negative maxLength counts as 0.
  state.text = std::string(value.substr(0, static_cast<std::size_t>(std::max(d.maxLength, 0))));
}

// The stored number is fitted to the new limit at once: raising the minimum to 8 turns 5 into 8,
// and lowering it again does not bring 5 back.
void SettingValues::setMinimum(Setting s, double minimum) {
  const SettingDescription& d = describe(s);
  SettingState& state = at(s);
  state.minimum = minimum;
  state.number = coerceNumber(d.kind, d.type, state.number, state.number, state.minimum,
                              state.maximum);
}

void SettingValues::setMaximum(Setting s, double maximum) {
  const SettingDescription& d = describe(s);
  SettingState& state = at(s);
  state.maximum = maximum;
  state.number = coerceNumber(d.kind, d.type, state.number, state.number, state.minimum,
                              state.maximum);
}

void SettingValues::select(Setting s, int index) {
  SettingState& state = at(s);
  if (index < 0 || index >= static_cast<int>(state.items.size())) return;
  state.selected = index;
}

// The comparison is exact and the first match wins; -1 tells the setter to keep its selection.
int SettingValues::indexOfNumber(Setting s, double number) const {
  const auto& items = at(s).items;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].number == number) return static_cast<int>(i);
  return -1;
}

int SettingValues::indexOfText(Setting s, std::string_view text) const {
  const auto& items = at(s).items;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].text == text) return static_cast<int>(i);
  return -1;
}

void SettingValues::appendItem(Setting s, std::string_view label, std::string_view text) {
  SettingState& state = at(s);
  state.items.push_back({std::string(label), std::string(text), 0});
  // The first item added to a cleared list becomes the selected one, so number and text have an
  // item to read again.
  if (state.selected < 0) state.selected = 0;
}

void SettingValues::clearItems(Setting s) {
  SettingState& state = at(s);
  state.items.clear();
  // With -1 selected, number reads 0 and text reads empty until an item is added or set.
  state.selected = -1;
}

// selected is stored unchecked; number and text treat a position outside the list as no selection.
void SettingValues::setItems(Setting s, std::vector<ChoiceItem> items, int selected) {
  SettingState& state = at(s);
  state.items = std::move(items);
  state.selected = selected;
}

// Column and row both count from 1, and the row is the outer index: cell(2, 3) reads
// calibration_[2][1]. The caller must keep both in range, as nothing is checked here.
double SettingValues::cell(int column, int row) const {
  return calibration_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

void SettingValues::setCell(int column, int row, double value) {
  calibration_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = value;
}

} // namespace quelt::settings
