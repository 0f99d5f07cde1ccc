/*
 * Builds and changes the settings of an analysis, keeping two things in step: the values and the
 * column map derived from them. checkColumnFormat is the only function here that writes the map,
 * and a fresh start, a file load and settingsChanged go through it. assignSetting changes values
 * alone, so after a series of assignments the map and the dependent limits are stale until
 * settingsChanged is called. Refusals come back as text or messages.
 */
#include "analysis/settings.h"

#include "settings/settings_file.h"
#include "settings/settings_storage.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace quelt::analysis {

namespace {

using settings::Setting;
using settings::SettingKind;
using settings::SettingValues;

std::string incompatibleDetail(const std::filesystem::path& path) {
  return path.filename().string() + " has no Product ID \"" + std::string(settings::kProductId) +
         "\" in its [Setting source] section";
}

std::optional<double> parseNumber(std::string_view text) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // from_chars accepts a minus sign but no leading plus, so the plus is stepped over: "+5" reads
  // as 5.
  if (begin != end && *begin == '+') ++begin;
  double value = 0;
  auto [ptr, error] = std::from_chars(begin, end, value);
  // The whole text must be used up, so "5x" fails on ptr != end. "inf" and "nan" do parse, and are
  // turned away by the isfinite test.
  if (error != std::errc() || ptr != end || begin == end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string describeRange(double minimum, double maximum) {
  auto bound = [](double v) {
    // Infinite bounds are spelled out here, so a setting without an upper limit reads "0 .. inf".
    if (std::isinf(v)) return std::string(v < 0 ? "-inf" : "inf");
    char buffer[64];
    // Ten significant digits keep 0.1 as "0.1" in the message instead of showing its binary
    // rounding.
    std::snprintf(buffer, sizeof buffer, "%.10g", v);
    return std::string(buffer);
  };
  return bound(minimum) + " .. " + bound(maximum);
}

// The parser profiles: named by label or by format. Choosing one puts its format into Columns,
// as choosing it in the window does; otherwise the column-format check that follows would select
// the profile of the old format again.
std::optional<std::string> assignProfile(SettingValues& values, std::string_view name,
                                         std::string_view value) {
  const Setting s = Setting::ParserDefaults;
  const auto& items = values.items(s);
  // A format is looked up first and a label only when no format matches, so the format wins if a
  // text could be both.
  int index = values.indexOfText(s, value);
  for (std::size_t i = 0; index < 0 && i < items.size(); ++i)
    if (items[i].label == value) index = static_cast<int>(i);
  // An item without a format is refused as well, because choosing it would empty the Columns box.
  if (index < 0 || items[static_cast<std::size_t>(index)].text.empty())
    return std::string(name) + " has no profile named or formatted '" + std::string(value) + "'";
  values.select(s, index);
  values.setText(Setting::Columns, items[static_cast<std::size_t>(index)].text);
  return std::nullopt;
}

std::optional<std::string> assignChoice(SettingValues& values, Setting s, std::string_view name,
                                        std::string_view value) {
  const auto number = parseNumber(value);
  // Text that is no number takes the same way out as a number not in the list. Labels are
  // therefore not accepted as values, but the message lists them beside their numbers.
  const int index = number ? values.indexOfNumber(s, *number) : -1;
  if (index < 0) {
    std::string items;
    for (const settings::ChoiceItem& item : values.items(s))
      items += (items.empty() ? "" : ", ") + std::to_string(static_cast<int>(item.number)) + " (" +
               item.label + ")";
    return std::string(name) + " takes one of " + items + ", not '" + std::string(value) + "'";
  }
  values.select(s, index);
  return std::nullopt;
}

std::optional<std::string> assignNumber(SettingValues& values, Setting s, std::string_view name,
                                        std::string_view value) {
  const settings::SettingDescription& d = settings::describe(s);
  const auto number = parseNumber(value);
  const std::string shown(name);
  if (!number) return shown + " takes a finite number, not '" + std::string(value) + "'";
  const bool whole = d.type == settings::NumberType::Int || d.type == settings::NumberType::UInt16;
  // Judged by value, not by spelling: "2.0" and "2e0" pass for a whole number, "2.5" does not.
  if (whole && std::trunc(*number) != *number)
    return shown + " takes a whole number, not '" + std::string(value) + "'";
  // Out of range is refused, not moved to the nearest limit. The limits are those held now; some
  // follow from the integration time and move only when the column format is checked again.
  if (*number < values.minimum(s) || *number > values.maximum(s))
    return shown + " takes a value in " + describeRange(values.minimum(s), values.maximum(s)) +
           ", not '" + std::string(value) + "'";
  values.setNumber(s, *number);
  return std::nullopt;
}

} // namespace

std::optional<text::Message> checkColumnFormat(Settings& settings, bool fromProfileList) {
  SettingValues& v = settings.values;
  // Only a real profile may overwrite Columns; with an entry before kFirstProfile selected, the
  // typed format stays.
  if (fromProfileList && v.selected(Setting::ParserDefaults) >= settings::kFirstProfile)
    v.setText(Setting::Columns, v.text(Setting::ParserDefaults));
  const double intervalMs = v.number(Setting::IntTime);
  // An integration time of 500 ms gives a minimum of 2 × 0.5 + 1 = 2 for the filter window, and
  // 0.5 for the decimation resolution below.
  v.setMinimum(Setting::FilterFreq, 2.0 * (intervalMs / 1000.0) + 1.0);
  v.setMinimum(Setting::DecimationRes, intervalMs / 1000.0);
  const std::string format = v.text(Setting::Columns);
  const int profile = v.indexOfText(Setting::ParserDefaults, format);
  // Columns decides what the list shows: a format that matches no profile selects the custom
  // entry.
  v.select(Setting::ParserDefaults, profile >= 0 ? profile : settings::kCustomProfile);
  const importing::ColumnCheck check = importing::checkColumnFormat(
      settings.map, format, v.integer(Setting::TimeData) == 1, intervalMs);
  // Replaced on failure too, so a map from the earlier format is never used with the new one.
  settings.map = check.map;
  if (check.failure) return text::error(check.failure->text, check.failure->detail);
  return std::nullopt;
}

Settings freshStart() {
  Settings s;
  // The message is dropped here; a caller can still see a failed check in map.valid.
  checkColumnFormat(s, true);
  return s;
}

FileLoad loadSettingsFile(Settings& settings, const std::filesystem::path& path,
                          text::Messages& messages) {
  const auto text = settings::readSettingsText(path);
  // Adds no message, so the caller has to report this case from the return value.
  if (!text) return FileLoad::Unreadable;
  const settings::SettingsDocument document = settings::SettingsDocument::fromText(*text);
  // Tested before anything is applied, which is what leaves the settings untouched by an
  // incompatible file.
  if (!settings::isCompatible(document)) {
    messages.push_back(
        text::error("This settings file is not compatible", incompatibleDetail(path)));
    return FileLoad::Incompatible;
  }
  settings::ValuesAccess access(settings.values);
  settings::applyDocument(document, access);
  // A bad column format does not undo the load: the values stay, the message is added and the
  // result is still Loaded.
  if (auto failure = checkColumnFormat(settings)) messages.push_back(std::move(*failure));
  return FileLoad::Loaded;
}

std::optional<std::string> assignSetting(Settings& settings, std::string_view name,
                                         std::string_view value) {
  const std::optional<Setting> s = settings::settingNamed(name);
  const std::string shown(name);
  if (!s) {
    // Three different refusals: a name nobody knows, a known table, and a known control that holds
    // no setting.
    if (!settings::isOtherControlName(name)) return "there is no control named '" + shown + "'";
    if (settings::isTableName(name)) return shown + " is a table; tables cannot be set with --set";
    return shown + " is not a setting and cannot be set";
  }
  SettingValues& values = settings.values;
  const settings::SettingDescription& d = settings::describe(*s);
  switch (d.kind) {
  case SettingKind::Profile:
    return assignProfile(values, name, value);
  case SettingKind::Choice:
    return assignChoice(values, *s, name, value);
  case SettingKind::Text:
    // The length is counted in bytes, so a character outside ASCII in UTF-8 uses up more than one.
    if (value.size() > static_cast<std::size_t>(d.maxLength))
      return shown + " holds at most " + std::to_string(d.maxLength) + " characters";
    values.setText(*s, value);
    return std::nullopt;
  case SettingKind::Switch:
  case SettingKind::CheckBox:
    // Only these exact texts pass; "true" or "1.0" is refused although parseNumber would read the
    // latter.
    if (value != "0" && value != "1")
      return shown + " takes 0 or 1, not '" + std::string(value) + "'";
    values.setNumber(*s, value == "1" ? 1 : 0);
    return std::nullopt;
  case SettingKind::Number:
    return assignNumber(values, *s, name, value);
  case SettingKind::Table:
    return shown + " is a table; tables cannot be set with --set";
  }
  // Reached only by a kind that no case above names; each case returns by itself.
  return shown + " is not a setting and cannot be set";
}

std::optional<text::Message> settingsChanged(Settings& settings) {
  // Called without the profile flag, so the Columns text stands and the profile list is moved to
  // match it.
  return checkColumnFormat(settings);
}

std::string settingsText(const Settings& settings) {
  return settings::settingsText(settings.values);
}

} // namespace quelt::analysis
