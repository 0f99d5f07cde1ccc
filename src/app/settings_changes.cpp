/*
 * Compares two settings texts item by item: the fresh items are indexed by folded name, each
 * current item claims its match from that index, and whatever stays unclaimed is reported last.
 */
#include "app/settings_changes.h"

#include "settings/settings_document.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace quelt::app {

using settings::SettingsDocument;

namespace {

// The newline keeps the two parts apart: "ab" with "c" and "a" with "bc" fold to different names.
std::string folded(const std::string& section, const std::string& key) {
  std::string text = section + '\n' + key;
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

} // namespace

std::vector<SettingChange> settingsChanges(std::string_view fresh, std::string_view current) {
  const std::vector<SettingsDocument::Entry> freshEntries =
      SettingsDocument::fromText(fresh).entries();
  std::map<std::string, std::size_t> unmatched; // folded name -> index in freshEntries
  for (std::size_t i = 0; i < freshEntries.size(); ++i)
    unmatched.emplace(folded(freshEntries[i].section, freshEntries[i].key), i);

  std::vector<SettingChange> changes;
  for (const auto& entry : SettingsDocument::fromText(current).entries()) {
    const auto it = unmatched.find(folded(entry.section, entry.key));
    std::string freshValue;
    if (it != unmatched.end()) {
      freshValue = freshEntries[it->second].value;
      // A claimed item leaves the index, so the loop below finds just the names that the current
      // text lacks.
      unmatched.erase(it);
    }
    if (freshValue != entry.value)
      changes.push_back({entry.section, entry.key, entry.value, freshValue});
  }
  // Walks the vector and not the map, which would give the items sorted by folded name.
  for (std::size_t i = 0; i < freshEntries.size(); ++i)
    if (unmatched.count(folded(freshEntries[i].section, freshEntries[i].key)) != 0)
      changes.push_back({freshEntries[i].section, freshEntries[i].key, "", freshEntries[i].value});
  return changes;
}

} // namespace quelt::app
