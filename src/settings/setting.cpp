/*
 * Holds the fixed description of each setting (kind, number type, start value, limits and choices)
 * and answers lookups by id or by name. describeAll builds the list once, at the first call of
 * allSettings, and the other lookups read that same list. Its order must match the Setting
 * enumeration, because describe uses the id as an index. Names of controls that are no setting are
 * kept apart in two plain arrays, searched only by the name checks at the end.
 */
#include "settings/setting.h"

#include <algorithm>
#include <array>

namespace quelt::settings {

namespace {

using K = SettingKind;
using T = NumberType;

// Without limits of its own a setting gets infinite ones, so NullVal, for one, takes a number of
// any size.
SettingDescription number(Setting id, std::string_view name, T type, double value,
                          double minimum = -kInfinity, double maximum = kInfinity) {
  return {id, name, K::Number, type, value, {}, minimum, maximum};
}

SettingDescription twoState(Setting id, std::string_view name, K kind, double value) {
  return {id, name, kind, T::Int, value, {}, 0, 1};
}

// selected is a position in items, not an item's number. In the lists below the two agree: for
// SearchType, 1 is both the position and the number of "Differential peak".
SettingDescription choice(Setting id, std::string_view name,
                          std::vector<std::pair<std::string, int>> items, int selected) {
  SettingDescription d{id, name, K::Choice, T::Int};
  for (auto& [label, value] : items)
    d.items.push_back({label, "", static_cast<double>(value)});
  d.selected = selected;
  return d;
}

// The built-in parser profiles: label and column format.
std::vector<ChoiceItem> parserProfiles() {
  // The order is fixed at the top: positions 0, 1 and 2 must match kCustomProfile,
  // kAddToListProfile and kFirstProfile. An entry put above "MQ741" would change the profile
  // chosen at start.
  const std::pair<const char*, const char*> profiles[] = {
      {"Custom", ""},
      {"Add to temporary list", ""},
      {"MQ741", "950,4|0:1,2,4,1,3,4"},
      {"MQ741 w/DI", "950,8|0:1,2,4,1,3,4,5,6,8,5,7,8"},
      {"MQ741 w/DI (file)", "950,4|4:1,2,4,1,3,4,1,2,4,1,3,4"},
      {"MQ741 (1 reagent)", "950,4|0:1,2,4,1,0,4"},
      {"MQ741 (1 reagent) w/DI", "950,8|0:1,2,4,1,0,4,5,6,8,5,0,8"},
      {"MQ741 (1 reagent) w/DI (file)", "950,4|4:1,2,4,1,0,4,1,2,4,1,0,4"},
      {"EasyQ", "60000,5|0:2,3,0,4,5,0"},
      {"EasyQ w/DI", "60000,9|0:2,3,0,4,5,0,6,7,0,8,9,0"},
      {"EasyQ w/DI (file)", "60000,5|5:2,3,0,4,5,0,2,3,0,4,5,0"},
      {"EasyQ (1 reagent)", "60000,5|0:2,3,0,4,0,0"},
      {"EasyQ (1 reagent) w/DI", "60000,9|0:2,3,0,4,0,0,6,7,0,8,0,0"},
      {"EasyQ (1 reagent) w/DI (file)", "60000,5|5:2,3,0,4,0,0,2,3,0,4,0,0"},
  };
  std::vector<ChoiceItem> items;
  for (const auto& [label, format] : profiles)
    items.push_back({label, format, 0});
  return items;
}

// Add a setting at the same place here as in the enumeration. If two entries were swapped,
// describe would hand out the wrong kind and limits for both without any error.
std::vector<SettingDescription> describeAll() {
  using S = Setting;
  std::vector<SettingDescription> d;
  d.push_back(twoState(S::AutoAnalysis, "AutoAnalysis", K::Switch, 0));
  d.push_back(twoState(S::TimeData, "TimeData", K::Switch, 1));
  // The limits keep the number within 16 bits, not the type: coerceNumber only cuts off the
  // fraction for UInt16. An entry of 70000 becomes 65535 and 0 becomes 1.
  d.push_back(number(S::IntTime, "IntTime", T::UInt16, 500, 1, 65535));
  // The last two values are "no item selected" and the longest text, 49 characters instead of the
  // usual 255; setText cuts off the rest.
  d.push_back({S::Columns, "Columns", K::Text, T::String, 0, "", -kInfinity, kInfinity, {}, -1, 49});
  // The setting's own text stays empty because a profile's text is read from the selected item.
  d.push_back({S::ParserDefaults, "ParserDefaults", K::Profile, T::String, 0, "", -kInfinity,
               kInfinity, parserProfiles(), kFirstProfile});
  d.push_back(number(S::NullVal, "NullVal", T::Double, -4096));
  d.push_back(number(S::SaturtationVal, "SaturtationVal", T::Double, 1044479));
  // An entry of 7.9 becomes 7, and 25 becomes 20.
  d.push_back(number(S::FilterOrder, "FilterOrder", T::UInt16, 5, 0, 20));
  d.push_back(number(S::FilterFreq, "FilterFreq", T::Double, 60, 0));
  d.push_back(twoState(S::DelayCompensation, "DelayCompensation", K::CheckBox, 1));
  d.push_back(number(S::FilterDelay, "FilterDelay", T::UInt16, 0, 0, 65535));
  d.push_back(number(S::StartTemp, "StartTemp", T::Double, 40));
  d.push_back(choice(S::DecimationType, "DecimationType", {{"None", 0}, {"Drop", 1}, {"Average", 2}},
                     0));
  d.push_back(number(S::DecimationRes, "DecimationRes", T::Double, 10, 0));
  d.push_back(number(S::NormTime, "NormTime", T::Double, 5, 0));
  d.push_back(number(S::PosTime, "PosTime", T::Double, 60, 0));
  d.push_back(choice(S::SubtractNeg, "SubtractNeg",
                     {{"None", 0}, {"Normalized", 1}, {"Relative", 2}, {"Proportional", 3}}, 0));
  d.push_back(choice(S::SearchType, "SearchType",
                     {{"Linear intercept", 0},
                      {"Differential peak", 1},
                      {"Normalized value", 2},
                      {"Relative value", 3}},
                     1));
  d.push_back(number(S::SearchVal, "SearchVal", T::Double, 0));
  d.push_back(number(S::PeakWidth, "PeakWidth", T::Double, 8, 0));
  d.push_back(twoState(S::ActualGain, "ActualGain", K::CheckBox, 1));
  d.push_back(twoState(S::AutoThreshold, "AutoThreshold", K::CheckBox, 0));
  // The upper limit is also the start value, which keeps the gain below zero: an entry of 0 or 2
  // becomes -0.001.
  d.push_back(number(S::ModelGain, "ModelGain", T::Double, -0.001, -kInfinity, -0.001));
  d.push_back(number(S::ModelOffset, "ModelOffset", T::Double, 0));
  d.push_back(choice(S::PlotLeft, "PlotLeft", {{"Raw", 0}, {"Cropped", 1}}, 0));
  d.push_back(twoState(S::FilterComparison, "FilterComparison", K::CheckBox, 1));
  d.push_back(choice(S::PlotRight, "PlotRight",
                     {{"Decimated", 0}, {"Differential", 1}, {"Normalized", 2}, {"Relative", 3}},
                     0));
  d.push_back(twoState(S::DecimComparison, "DecimComparison", K::CheckBox, 1));
  d.push_back(number(S::TTPratio, "TTPratio", T::Double, 0, 0));
  // Only the name and kind matter here; the cells are kept in SettingValues and reached through
  // cell and setCell.
  d.push_back({S::CalibrationTable, "CalibrationTable", K::Table, T::Double});
  return d;
}

// The main panel's other controls: buttons, readouts, graphs, texts and the tables the program
// fills.
constexpr std::array<std::string_view, 4> kTables{"CroppingTable", "NormTable", "SubNegTable",
                                                  "CalibrationTable"};
// The size must match the number of names. One name too many does not compile, but one too few
// leaves an empty entry at the end, which would make an empty name count as a control.
constexpr std::array<std::string_view, 33> kOthers{
    "LoadNeg",    "Load",          "Filter",        "Crop",
    "Analyze",    "Search",        "AutoCal",       "Model",
    "Estimate",   "Quit",          "RawDataGraph",  "ProcessedDataGraph",
    "RawDataX",   "RawDataY",      "TTPChanA",      "TTPChanB",
    "CallChanA",  "CallChanB",     "FlagsChanA",    "FlagsChanB",
    "NegFilename", "Filename",     "CalFilename",   "ModelRsq",
    "Concentration", "ConcentrationInterval", "TEXT", "TEXTMSG",
    "SPLITTER",   "DECORATION",    "TEXTMSG_2",     "TEXTMSG_3",
    "TEXTMSG_4"};

} // namespace

// The list is built on first use and lives until the program ends, so references to its entries
// stay good.
const std::vector<SettingDescription>& allSettings() {
  static const std::vector<SettingDescription> descriptions = describeAll();
  return descriptions;
}

// There is no range check: id must be one of the enumerators.
const SettingDescription& describe(Setting id) {
  return allSettings()[static_cast<std::size_t>(id)];
}

// The match is exact, including case: "SearchVal" is found, "searchval" is not.
std::optional<Setting> settingNamed(std::string_view name) {
  for (const SettingDescription& d : allSettings())
    if (d.name == name) return d.id;
  return std::nullopt;
}

// CalibrationTable is listed here and is a setting too, so both this and settingNamed recognise
// it; a caller that treats the two differently must mind which it asks first.
bool isTableName(std::string_view name) {
  return std::find(kTables.begin(), kTables.end(), name) != kTables.end();
}

bool isOtherControlName(std::string_view name) {
  return isTableName(name) || std::find(kOthers.begin(), kOthers.end(), name) != kOthers.end();
}

} // namespace quelt::settings
