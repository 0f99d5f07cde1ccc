#pragma once

// The program's settings: every value the main panel lets the user set and the settings file
// keeps, named as the panel's controls are (the names --set takes). A setting is a number with
// limits, a switch, a list of choices or a text; the calibration table is the one table among
// them.

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::settings {

enum class Setting {
  AutoAnalysis,
  TimeData,
  IntTime,
  Columns,
  ParserDefaults,
  NullVal,
  SaturtationVal,
  FilterOrder,
  FilterFreq,
  DelayCompensation,
  FilterDelay,
  StartTemp,
  DecimationType,
  DecimationRes,
  NormTime,
  PosTime,
  SubtractNeg,
  SearchType,
  SearchVal,
  PeakWidth,
  ActualGain,
  AutoThreshold,
  ModelGain,
  ModelOffset,
  PlotLeft,
  FilterComparison,
  PlotRight,
  DecimComparison,
  TTPratio,
  CalibrationTable,
};
inline constexpr std::size_t kSettingCount = static_cast<std::size_t>(Setting::CalibrationTable) + 1;

enum class SettingKind {
  Number,   // a number with limits
  Switch,   // 0 or 1, with a label for each state
  CheckBox, // 0 or 1
  Choice,   // one of a list of numbered items
  Profile,  // one of a list of labelled texts (the parser profiles)
  Text,
  Table,
};

// How a number is kept: as it is, or as a whole number (an unsigned 16-bit one for UInt16).
enum class NumberType { Double, Int, UInt16, String, None };

struct ChoiceItem {
  std::string label;
  std::string text;  // of a profile
  double number = 0; // of a numbered choice
  bool operator==(const ChoiceItem&) const = default;
};

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// What a setting is at program start.
struct SettingDescription {
  Setting id;
  std::string_view name; // the control's constant
  SettingKind kind;
  NumberType type;
  double number = 0;
  std::string_view text = {};
  double minimum = -kInfinity;
  double maximum = kInfinity;
  std::vector<ChoiceItem> items = {};
  int selected = -1;   // the item chosen at start
  int maxLength = 255; // texts
};

const SettingDescription& describe(Setting id);
const std::vector<SettingDescription>& allSettings();
std::optional<Setting> settingNamed(std::string_view name);

// Other controls of the main panel, by the names a user may try with --set: the tables that are no
// setting, and everything the program writes or the user presses.
bool isTableName(std::string_view name);
bool isOtherControlName(std::string_view name);

// The parser profiles of the ParserDefaults list, with "Custom" and "Add to temporary list" first.
inline constexpr int kCustomProfile = 0;
inline constexpr int kAddToListProfile = 1;
inline constexpr int kFirstProfile = 2;

inline constexpr int kCalibrationRows = 6;
inline constexpr int kCalibrationColumns = 2;

} // namespace quelt::settings
