#pragma once

// The values of every setting, with the limits they are kept within: a plain value that the
// analysis reads its settings from. A number written is brought within the setting's limits
// (and to a whole number for whole-number settings), exactly as the panel's controls keep
// theirs; limits moved past a value move the value.

#include "settings/setting.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::settings {

// A number as a setting of this kind and type can hold it: switches and check boxes 0 or 1,
// whole-number settings truncated (a value that is not a number leaves `current`), and the
// result within [minimum, maximum].
double coerceNumber(SettingKind kind, NumberType type, double value, double current, double minimum,
                    double maximum);

// What a string setting or a profile list holds, with its limits.
struct SettingState {
  double number = 0;
  std::string text;
  double minimum = 0;
  double maximum = 0;
  std::vector<ChoiceItem> items;
  int selected = -1;
  bool operator==(const SettingState&) const = default;
};

class SettingValues {
public:
  // Every setting as the program starts, before any column format is checked.
  SettingValues();

  // Numbers: a choice gives its selected item's number (0 with none).
  double number(Setting s) const;
  int integer(Setting s) const; // truncated, 0 when not finite
  bool isOn(Setting s) const { return integer(s) != 0; }
  // Texts: a profile list gives its selected item's text.
  std::string text(Setting s) const;

  // A choice takes the item with that number, a profile list the item with that text; nothing
  // changes when there is none.
  void setNumber(Setting s, double value);
  void setText(Setting s, std::string_view value); // cut to the setting's maximum length

  double minimum(Setting s) const { return at(s).minimum; }
  double maximum(Setting s) const { return at(s).maximum; }
  void setMinimum(Setting s, double minimum);
  void setMaximum(Setting s, double maximum);

  const std::vector<ChoiceItem>& items(Setting s) const { return at(s).items; }
  int selected(Setting s) const { return at(s).selected; }
  void select(Setting s, int index); // ignored when out of range
  int indexOfNumber(Setting s, double number) const;
  int indexOfText(Setting s, std::string_view text) const;
  void appendItem(Setting s, std::string_view label, std::string_view text);
  void clearItems(Setting s);
  // The whole list and the item chosen, as another holder of the settings has them.
  void setItems(Setting s, std::vector<ChoiceItem> items, int selected);

  // The calibration table, (column, row) from 1.
  double cell(int column, int row) const;
  void setCell(int column, int row, double value);

  // 0 Beginner, 1 Intermediate, 2 Advanced; other values as a settings file gave them.
  int viewMode() const { return viewMode_; }
  void setViewMode(int mode) { viewMode_ = mode; }

  bool operator==(const SettingValues&) const = default;

private:
  SettingState& at(Setting s) { return states_[static_cast<std::size_t>(s)]; }
  const SettingState& at(Setting s) const { return states_[static_cast<std::size_t>(s)]; }

  std::array<SettingState, kSettingCount> states_;
  std::array<std::array<double, kCalibrationColumns>, kCalibrationRows> calibration_{};
  int viewMode_ = 0;
};

} // namespace quelt::settings
