#pragma once

// The settings that differ from a fresh start, for the report.

#include <string>
#include <string_view>
#include <vector>

namespace quelt::app {

// One item of a settings file whose value differs between two settings texts. Values as the
// file writes them; empty where that text has no such item.
struct SettingChange {
  std::string section;
  std::string key;
  std::string value;
  std::string freshValue;
};

// The items of `current` that differ from `fresh` (or that `fresh` lacks), in the order of
// `current`, then the items only `fresh` has. Sections and keys match regardless of letter case.
std::vector<SettingChange> settingsChanges(std::string_view fresh, std::string_view current);

} // namespace quelt::app
