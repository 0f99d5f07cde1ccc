#pragma once

// The settings an analysis runs with: every setting's value, and the column map that the column
// format check made of them. They are built as the program builds its panel's: a fresh start,
// then "default.ini" or a settings file loaded as Settings > Load loads it, then single settings
// set as --set sets them; after a change the column format is checked again as its commit does.

#include "import/column_map.h"
#include "settings/setting_values.h"
#include "text/message.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quelt::analysis {

struct Settings {
  settings::SettingValues values;
  importing::ColumnMap map;
  bool operator==(const Settings&) const = default;
};

// The settings of a program started without "default.ini": every setting at its start value and
// the first parser profile's format checked.
Settings freshStart();

// The column format check of the Columns box: the limits that follow from the integration time,
// the profile list moved to the item that holds the format (or "Custom"), then the check. A
// failure leaves the map not valid and gives its message. `fromProfileList`: the check follows a
// choice in the profile list, whose format first goes into Columns.
std::optional<text::Message> checkColumnFormat(Settings& settings, bool fromProfileList = false);

enum class FileLoad { Loaded, Unreadable, Incompatible };

// Settings > Load: the file's settings set without their callbacks, then the column format
// checked; an incompatible file changes nothing and gives the message the window shows.
FileLoad loadSettingsFile(Settings& settings, const std::filesystem::path& path,
                          text::Messages& messages);

// --set NAME=VALUE: the setting named by its control's constant takes the value, as a settings
// load sets it, or nothing changes and the reason is returned. Nothing is checked again: call
// settingsChanged() after the last one.
std::optional<std::string> assignSetting(Settings& settings, std::string_view name,
                                         std::string_view value);

// After settings were set one by one: the column format is checked again (its message, if any).
std::optional<text::Message> settingsChanged(Settings& settings);

// The settings file Settings > Save writes for these settings.
std::string settingsText(const Settings& settings);

} // namespace quelt::analysis
