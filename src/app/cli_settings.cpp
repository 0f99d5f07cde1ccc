/*
 * Builds the settings a command works with by applying each source over the one before, and
 * decides whether a negative file is used with them. A bad option ends the command with a usage
 * status, while other problems become messages on standard error.
 */
#include "app/cli_settings.h"

#include "app/batch_session.h"
#include "app/cli_report.h"
#include "text/utf8_text.h"

#include <iostream>

namespace quelt::app {

namespace {

using analysis::FileLoad;

void printMessages(const text::Messages& messages) {
  for (const text::Message& m : messages)
    std::cerr << text::printable(messageLine(m)) << '\n';
}

} // namespace

std::variant<CommandSettings, int> commandSettings(const CommandLineOptions& options) {
  CommandSettings started;
  analysis::Settings& s = started.settings;
  s = analysis::freshStart();
  // Taken before default.ini and the options change the settings; any later and it would no longer
  // describe a fresh start.
  started.freshStartText = analysis::settingsText(s);
  text::Messages messages;
  // The outcome is ignored here, so a default.ini that cannot be loaded does not stop the command,
  // unlike a file named with --settings.
  analysis::loadSettingsFile(s, "default.ini", messages);
  if (!options.settingsFile.empty()) {
    switch (analysis::loadSettingsFile(s, options.settingsFile, messages)) {
    case FileLoad::Unreadable:
      return usage("cannot read the settings file '" + options.settingsFile + "'");
    case FileLoad::Incompatible:
      return usage("'" + options.settingsFile + "' is not a compatible settings file");
    case FileLoad::Loaded:
      break;
    }
  }
  if (!options.sets.empty()) {
    for (const auto& [name, value] : options.sets)
      if (auto reason = analysis::assignSetting(s, name, value)) return usage("--set: " + *reason);
    // Runs once, after the last assignment. A failure here is only a message, whereas a refused
    // assignment ends the command.
    if (auto failure = analysis::settingsChanged(s)) messages.push_back(std::move(*failure));
  }
  printMessages(messages);
  return started;
}

// An empty result means that no negative file is used.
std::string chooseNegative(const analysis::Settings& settings, const std::string& path) {
  if (!settings.map.valid) {
    printMessages(
        {text::error("Column format is not valid",
                     "the Columns box holds \"" + settings.values.text(settings::Setting::Columns) +
                         "\", which has not passed its check")});
    return {};
  }
  if (settings.map.negativeColumns == 0) {
    printMessages(
        {text::warning("The current column format does not expect a negative data file")});
    return {};
  }
  return path;
}

} // namespace quelt::app
