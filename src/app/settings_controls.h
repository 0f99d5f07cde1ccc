#pragma once

// Puts one control into a settings document and sets it back from one.

#include "app/settings_document.h"

#include <string_view>

namespace quelt::app {

// Value types and shapes of writeSetting and readSetting.
enum class SettingType {
  Double = 0,
  Integer = 1,
  Unsigned = 2, // unsigned 16-bit
  String = 3,   // the control's text, up to 255 characters
};
enum class SettingShape {
  Single = 0,     // one value under the key
  RingItems = 1,  // "key,LabelN" and "key,ValueN" per item; strings only
  TableCells = 2, // "keyC,R" per cell; doubles only
};

// Puts the control's value (or items, or cells) into the document. A combination of value type
// and shape other than the ones above puts nothing.
void writeSetting(int panel, int control, SettingsDocument& document, std::string_view section,
                  std::string_view key, SettingType valueType, SettingShape shape);

// Sets the control from the document without running its callback. A single value is set only
// when its item exists and parses; ring items are appended until the first missing one; a
// table row is read until its first missing or unparsable cell.
void readSetting(int panel, int control, const SettingsDocument& document, std::string_view section,
                 std::string_view key, SettingType valueType, SettingShape shape);

} // namespace quelt::app
