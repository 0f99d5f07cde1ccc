#pragma once

// Puts one control into a settings document and sets it back from one.

#include "app/settings_document.h"

#include <string_view>

namespace quelt::app {

// Value types and shapes of writeSetting and readSetting.
namespace SettingType {
inline constexpr int Double = 0;
inline constexpr int Integer = 1;
inline constexpr int Unsigned = 2; // unsigned 16-bit
inline constexpr int String = 3;   // the control's text, up to 255 characters
} // namespace SettingType
namespace SettingShape {
inline constexpr int Single = 0;     // one value under the key
inline constexpr int RingItems = 1;  // "key,LabelN" and "key,ValueN" per item; strings only
inline constexpr int TableCells = 2; // "keyC,R" per cell; doubles only
} // namespace SettingShape

// Puts the control's value (or items, or cells) into the document. A combination of value type
// and shape other than the ones above puts nothing.
void writeSetting(int panel, int control, SettingsDocument& document, std::string_view section,
                  std::string_view key, int valueType, int shape);

// Sets the control from the document without running its callback. A single value is set only
// when its item exists and parses; ring items are appended until the first missing one; a
// table row is read until its first missing or unparsable cell.
void readSetting(int panel, int control, const SettingsDocument& document, std::string_view section,
                 std::string_view key, int valueType, int shape);

} // namespace quelt::app
