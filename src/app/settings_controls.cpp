/*
 * Moves values between a panel control and a settings document, in both directions. writeSetting
 * and readSetting choose a helper by shape, and the helpers for single values then choose by value
 * type. Both directions build the names of ring items and table cells with the same two key
 * functions, so a change to a key's form reaches writing and reading together. Settings files
 * already saved keep the old form, though.
 */
#include "app/settings_controls.h"

#include "panel/toolkit.h"

#include <algorithm>
#include <string>

namespace quelt::app {

namespace {

// Labels and string values of controls are at most this long in a settings file.
constexpr std::size_t kMaxText = 255;

std::string cut(std::string text) {
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

// "%s,Label%d" and "%s,Value%d".
std::string ringKey(std::string_view tag, std::string_view word, int index) {
  // Tag "Gain", word "Label" and index 0 give "Gain,Label0".
  return std::string(tag) + "," + std::string(word) + std::to_string(index);
}

// "%s%d,%d": the tag, the column and the row.
std::string cellKey(std::string_view tag, int column, int row) {
  // Tag "Crop", column 2 and row 3 give "Crop2,3"; the comma keeps column 1, row 12 apart from
  // column 11, row 2.
  return std::string(tag) + std::to_string(column) + "," + std::to_string(row);
}

void writeSingle(int panel, int control, SettingsDocument& document, std::string_view section,
                 std::string_view key, SettingType valueType) {
  switch (valueType) {
  case SettingType::Double:
    document.putDouble(section, key, panel::getDouble(panel, control));
    break;
  case SettingType::Integer:
    document.putInt(section, key, panel::getInt(panel, control));
    break;
  case SettingType::Unsigned:
    // Clamped while still signed: a cast of -1 would give a huge number, where the clamp gives 0;
    // 70000 becomes 65535.
    document.putUnsigned(
        section, key, static_cast<unsigned>(std::clamp(panel::getInt(panel, control), 0, 65535)));
    break;
  case SettingType::String:
    document.putString(section, key, cut(panel::getString(panel, control)));
    break;
  }
}

void writeRingItems(int panel, int control, SettingsDocument& document, std::string_view section,
                    std::string_view tag) {
  // Items are numbered from 0 without gaps, which readRingItems depends on, since it stops at the
  // first number it does not find.
  const int count = panel::ringItemCount(panel, control);
  for (int i = 0; i < count; ++i) {
    document.putString(section, ringKey(tag, "Label", i), cut(panel::ringLabel(panel, control, i)));
    document.putString(section, ringKey(tag, "Value", i), panel::ringText(panel, control, i));
  }
}

void writeTableCells(int panel, int control, SettingsDocument& document, std::string_view section,
                     std::string_view tag) {
  // The table's size is not written; readTableCells takes it from the control again.
  const int rows = panel::tableRows(panel, control);
  const int columns = panel::tableColumns(panel, control);
  for (int row = 1; row <= rows; ++row)
    for (int column = 1; column <= columns; ++column)
      document.putDouble(section, cellKey(tag, column, row),
                         panel::cellValue(panel, control, column, row));
}

void readSingle(int panel, int control, const SettingsDocument& document, std::string_view section,
                std::string_view key, SettingType valueType) {
  switch (valueType) {
  case SettingType::Double:
    // An absent or unparsable item gives no value, and the control then keeps what it shows. The
    // other types follow the same rule.
    if (const auto value = document.getDouble(section, key))
      panel::setDouble(panel, control, *value);
    break;
  case SettingType::Integer:
    if (const auto value = document.getInt(section, key)) panel::setInt(panel, control, *value);
    break;
  case SettingType::Unsigned:
    if (const auto value = document.getUnsigned(section, key))
      panel::setDouble(panel, control, static_cast<double>(*value));
    break;
  case SettingType::String:
    if (const auto value = document.getString(section, key))
      panel::setString(panel, control, cut(*value));
    break;
  }
}

void readRingItems(int panel, int control, const SettingsDocument& document,
                   std::string_view section, std::string_view tag) {
  // An item takes two entries, a label and a value, so half the section's entries bounds the loop:
  // 7 entries allow 3 tries. Unrelated entries in the section merely raise the bound, as the first
  // missing label ends the loop anyway.
  const int count = document.itemCount(section) / 2;
  for (int i = 0; i < count; ++i) {
    const auto label = document.getString(section, ringKey(tag, "Label", i));
    if (!label) return;
    const auto value = document.getString(section, ringKey(tag, "Value", i));
    // Both halves are fetched before anything is appended, so a label without its value adds no
    // item.
    if (!value) return;
    // Nothing here empties the ring first: items it already holds stay, and the document's come
    // after them.
    panel::appendRingItem(panel, control, cut(*label), *value);
  }
}

void readTableCells(int panel, int control, const SettingsDocument& document,
                    std::string_view section, std::string_view tag) {
  // The control's own size decides which cells are looked up; cells stored beyond it are ignored,
  // and the table does not grow.
  const int rows = panel::tableRows(panel, control);
  const int columns = panel::tableColumns(panel, control);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const auto value = document.getDouble(section, cellKey(tag, column, row));
      // Leaves the column loop only. With cell 2 of 3 missing in row 1, cell 1 is set, cells 2 and
      // 3 stay, and row 2 is read from its first column.
      if (!value) break; // the rest of this row keeps its values
      panel::setCellValue(panel, control, column, row, *value);
    }
  }
}

} // namespace

void writeSetting(int panel, int control, SettingsDocument& document, std::string_view section,
                  std::string_view key, SettingType valueType, SettingShape shape) {
  // The value type matters to every shape, but ring items and table cells accept just one each; a
  // mismatch passes through all the tests and leaves the document untouched.
  if (shape == SettingShape::Single)
    writeSingle(panel, control, document, section, key, valueType);
  else if (shape == SettingShape::RingItems && valueType == SettingType::String)
    writeRingItems(panel, control, document, section, key);
  else if (shape == SettingShape::TableCells && valueType == SettingType::Double)
    writeTableCells(panel, control, document, section, key);
}

void readSetting(int panel, int control, const SettingsDocument& document, std::string_view section,
                 std::string_view key, SettingType valueType, SettingShape shape) {
  if (shape == SettingShape::Single)
    readSingle(panel, control, document, section, key, valueType);
  else if (shape == SettingShape::RingItems && valueType == SettingType::String)
    readRingItems(panel, control, document, section, key);
  else if (shape == SettingShape::TableCells && valueType == SettingType::Double)
    readTableCells(panel, control, document, section, key);
}

} // namespace quelt::app
