/*
 * Translates between settings and a SettingsDocument, driven in both directions by one table of
 * rows. documentOf and applyDocument walk the rows and pick a put or read helper by shape, and the
 * helpers for single values then choose the conversion by type. Everything passes through
 * SettingsAccess, so the same code serves any holder of settings; ValuesAccess is the one for
 * SettingValues. Product ID and view mode have no row and are handled separately. A caller that
 * wants foreign files refused must ask isCompatible before applyDocument, which makes no such
 * check itself.
 */
#include "settings/settings_file.h"

#include "settings/setting_values.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quelt::settings {

namespace {

// Value types and shapes of a settings file's items.
enum class ValueType { Double, Integer, Unsigned, String };
enum class Shape {
  Single,     // one value under the key
  Items,      // "key,LabelN" and "key,ValueN" per item; strings only
  TableCells, // "keyC,R" per cell; doubles only
};

// One saved setting: where it goes in the file and in which form. Order is file order.
struct Row {
  Setting setting;
  const char* section;
  const char* key;
  // Consulted for single values only; items are put and read as strings and table cells as doubles
  // whatever stands here.
  ValueType type;
  Shape shape;
};

using S = Setting;
using V = ValueType;
// A new row is both written and read without further code. Changing a section or key text means
// that files written before no longer supply that setting, which then keeps its current value.
// Sections appear in the order in which rows first name them, so "Auto analysis" still lands in
// "Init" although the row before it opened "InitList1".
constexpr Row kRows[] = {
    {S::IntTime, "Init", "Integration time", V::Unsigned, Shape::Single},
    {S::TimeData, "Init", "Time data", V::Integer, Shape::Single},
    {S::NullVal, "Init", "Null value", V::Double, Shape::Single},
    {S::SaturtationVal, "Init", "Saturation value", V::Double, Shape::Single},
    {S::Columns, "Init", "Current parser", V::String, Shape::Single},
    {S::ParserDefaults, "InitList1", "Parser defaults", V::String, Shape::Items},
    {S::AutoAnalysis, "Init", "Auto analysis", V::Integer, Shape::Single},
    {S::FilterFreq, "Filter", "Filter window", V::Double, Shape::Single},
    {S::FilterOrder, "Filter", "Filter order", V::Unsigned, Shape::Single},
    {S::DelayCompensation, "Filter", "Delay compensation", V::Integer, Shape::Single},
    {S::StartTemp, "Crop", "Start temp", V::Double, Shape::Single},
    {S::DecimationRes, "Analysis", "Decimation resolution", V::Double, Shape::Single},
    {S::NormTime, "Analysis", "Normalization time", V::Double, Shape::Single},
    {S::PosTime, "Analysis", "Positive time", V::Double, Shape::Single},
    {S::DecimationType, "Analysis", "Decimation type", V::Integer, Shape::Single},
    {S::SubtractNeg, "Analysis", "Subtract negative", V::Integer, Shape::Single},
    {S::SearchVal, "Search", "Search value", V::Double, Shape::Single},
    {S::PeakWidth, "Search", "Peak width", V::Double, Shape::Single},
    {S::SearchType, "Search", "Search type", V::Integer, Shape::Single},
    {S::ActualGain, "Search", "Use actual gain", V::Integer, Shape::Single},
    {S::AutoThreshold, "Search", "Auto threshold", V::Integer, Shape::Single},
    {S::ModelGain, "Model", "Gain", V::Double, Shape::Single},
    {S::ModelOffset, "Model", "Offset", V::Double, Shape::Single},
    {S::CalibrationTable, "Model", "Calibration table", V::Double, Shape::TableCells},
    {S::FilterComparison, "Plot", "Filter comparison", V::Integer, Shape::Single},
    {S::DecimComparison, "Plot", "Decimation comparison", V::Integer, Shape::Single},
};

// Labels and string values are at most this long in a settings file.
constexpr std::size_t kMaxText = 255;

// Counts the text before escaping, so the value in the file can be longer than this limit.
std::string cut(std::string text) {
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

// "%s,Label%d" and "%s,Value%d".
std::string itemKey(std::string_view tag, std::string_view word, int index) {
  return std::string(tag) + "," + std::string(word) + std::to_string(index);
}

// "%s%d,%d": the tag, the column and the row.
std::string cellKey(std::string_view tag, int column, int row) {
  return std::string(tag) + std::to_string(column) + "," + std::to_string(row);
}

void putSingle(const Row& row, const SettingsAccess& settings, SettingsDocument& document) {
  switch (row.type) {
  case V::Double:
    document.putDouble(row.section, row.key, settings.number(row.setting));
    break;
  case V::Integer:
    document.putInt(row.section, row.key, settings.integer(row.setting));
    break;
  case V::Unsigned:
    // The clamp comes before the cast, because a negative number would wrap to a huge one: -5 is
    // written as 0, and 70000 as 65535.
    document.putUnsigned(
        row.section, row.key,
        static_cast<unsigned>(std::clamp(settings.integer(row.setting), 0, 65535)));
    break;
  case V::String:
    document.putString(row.section, row.key, cut(settings.text(row.setting)));
    break;
  }
}

// Indexes start at 0, unlike those of table cells. Only labels are cut; the item's text is written
// whole. An empty list writes nothing at all, and loading such a file leaves the list empty
// because applyDocument clears it first.
void putItems(const Row& row, const SettingsAccess& settings, SettingsDocument& document) {
  const std::vector<ChoiceItem> items = settings.items(row.setting);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int index = static_cast<int>(i);
    document.putString(row.section, itemKey(row.key, "Label", index), cut(items[i].label));
    document.putString(row.section, itemKey(row.key, "Value", index), items[i].text);
  }
}

void putCells(const Row& row, const SettingsAccess& settings, SettingsDocument& document) {
  // The column runs fastest, so the file holds "Calibration table1,1", then "Calibration
  // table2,1", and so on to the end of row 1 before row 2 begins.
  for (int r = 1; r <= kCalibrationRows; ++r)
    for (int column = 1; column <= kCalibrationColumns; ++column)
      document.putDouble(row.section, cellKey(row.key, column, r), settings.cell(column, r));
}

// Each getter demands that the whole text parse as its type, and a setting whose item is missing
// or fails stays untouched. An Integer row holding "3.5" is therefore skipped, not truncated.
// Limits are left to setNumber.
void readSingle(const Row& row, const SettingsDocument& document, SettingsAccess& settings) {
  switch (row.type) {
  case V::Double:
    if (const auto value = document.getDouble(row.section, row.key))
      settings.setNumber(row.setting, *value);
    break;
  case V::Integer:
    if (const auto value = document.getInt(row.section, row.key))
      settings.setNumber(row.setting, static_cast<double>(*value));
    break;
  case V::Unsigned:
    if (const auto value = document.getUnsigned(row.section, row.key))
      settings.setNumber(row.setting, static_cast<double>(*value));
    break;
  case V::String:
    if (const auto value = document.getString(row.section, row.key))
      settings.setText(row.setting, cut(*value));
    break;
  }
}

// Items are appended until the first one that is missing.
void readItems(const Row& row, const SettingsDocument& document, SettingsAccess& settings) {
  // Each list entry takes two items, so a section with 6 items can hold at most 3 entries. This
  // only bounds the loop; a gap in the numbering ends it sooner.
  const int count = document.itemCount(row.section) / 2;
  for (int i = 0; i < count; ++i) {
    const auto label = document.getString(row.section, itemKey(row.key, "Label", i));
    if (!label) return;
    const auto value = document.getString(row.section, itemKey(row.key, "Value", i));
    // An entry needs both halves: a label without its value is not appended, and later indexes are
    // not looked at.
    if (!value) return;
    settings.appendItem(row.setting, cut(*label), *value);
  }
}

// A row of the table is read until its first missing or unparsable cell.
void readCells(const Row& row, const SettingsDocument& document, SettingsAccess& settings) {
  for (int r = 1; r <= kCalibrationRows; ++r) {
    for (int column = 1; column <= kCalibrationColumns; ++column) {
      const auto value = document.getDouble(row.section, cellKey(row.key, column, r));
      if (!value) break; // the rest of this row keeps its values
      // Cells are set as they are read, so those before a bad cell already have the file's values.
      // If column 2 of row 1 does not parse, only column 1 of that row is set, and reading resumes
      // at column 1 of row 2.
      settings.setCell(column, r, *value);
    }
  }
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  // With both end iterators given, texts of different length compare unequal instead of being read
  // past the shorter one. The casts are needed because tolower is undefined for negative char
  // values other than EOF.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

} // namespace

SettingsDocument documentOf(const SettingsAccess& settings) {
  SettingsDocument document;
  // Put before the table's rows so that these two sections open the file.
  document.putString("Setting source", "Product ID", kProductId);
  document.putInt("Interface", "View mode", settings.viewMode());
  for (const Row& row : kRows) {
    if (row.shape == Shape::Single)
      putSingle(row, settings, document);
    else if (row.shape == Shape::Items)
      putItems(row, settings, document);
    else
      putCells(row, settings, document);
  }
  return document;
}

bool isCompatible(const SettingsDocument& document) {
  // A document without the item, such as one read from unrelated text, is not compatible. Letter
  // case is ignored, but the value must otherwise match in full.
  const auto productId = document.getString("Setting source", "Product ID");
  return productId && equalIgnoringCase(*productId, kProductId);
}

void applyDocument(const SettingsDocument& document, SettingsAccess& settings) {
  // readItems appends, so without this step loading a file twice would list every parser twice.
  settings.clearItems(Setting::ParserDefaults);
  if (const auto mode = document.getInt("Interface", "View mode")) settings.setViewMode(*mode);
  // Has to come before the loop, where the "Auto threshold" row can switch it on again; placed
  // after, it would undo what the file says. Other single settings get no such reset and keep
  // their values when the file lacks them.
  settings.setNumber(Setting::AutoThreshold, 0);
  for (const Row& row : kRows) {
    if (row.shape == Shape::Single)
      readSingle(row, document, settings);
    else if (row.shape == Shape::Items)
      readItems(row, document, settings);
    else
      readCells(row, document, settings);
  }
}

} // namespace quelt::settings

namespace quelt::settings {

// This and the methods below forward to the values unchanged; limits and the matching of choices
// are applied there, not here.
double ValuesAccess::number(Setting s) const {
  return values_.number(s);
}
int ValuesAccess::integer(Setting s) const {
  return values_.integer(s);
}
std::string ValuesAccess::text(Setting s) const {
  return values_.text(s);
}
std::vector<ChoiceItem> ValuesAccess::items(Setting s) const {
  // The values hand out a reference to their list; returning by value copies it, so the caller's
  // list is unaffected by later appends or clears.
  return values_.items(s);
}
double ValuesAccess::cell(int column, int row) const {
  return values_.cell(column, row);
}
int ValuesAccess::viewMode() const {
  return values_.viewMode();
}
void ValuesAccess::setNumber(Setting s, double value) {
  values_.setNumber(s, value);
}
void ValuesAccess::setText(Setting s, std::string_view value) {
  values_.setText(s, value);
}
void ValuesAccess::appendItem(Setting s, std::string_view label, std::string_view text) {
  values_.appendItem(s, label, text);
}
void ValuesAccess::clearItems(Setting s) {
  values_.clearItems(s);
}
void ValuesAccess::setCell(int column, int row, double value) {
  values_.setCell(column, row, value);
}
void ValuesAccess::setViewMode(int mode) {
  values_.setViewMode(mode);
}

std::string settingsText(const SettingValues& values) {
  // ValuesAccess holds a non-const reference because it can also set, so a const argument has to
  // be copied first. documentOf only reads, and the text returned does not depend on the copy once
  // it is built.
  SettingValues copy = values;
  return documentOf(ValuesAccess(copy)).toText();
}

} // namespace quelt::settings
