#pragma once

// The settings a command starts with, as the window would have them: the program's start
// ("default.ini" read from the working directory), then --settings loaded as Settings > Load
// loads it, then each --set NAME=VALUE, then the column format checked again.

#include "analysis/settings.h"
#include "app/cli_options.h"

#include <variant>

namespace quelt::app {

struct CommandSettings {
  analysis::Settings settings;
  std::string freshStartText; // the settings file a fresh start would save, for reports
};

// The settings, with the start's messages printed on standard error as "Title: text"; or the exit
// status of a usage error (an unreadable or incompatible --settings file, a --set the settings
// cannot take), which has been printed.
std::variant<CommandSettings, int> commandSettings(const CommandLineOptions& options);

// The negative file of --negative, as the LoadNeg button chooses it: a format that expects none
// warns and takes none; a format that has not passed its check refuses. Messages go to standard
// error.
std::string chooseNegative(const analysis::Settings& settings, const std::string& path);

} // namespace quelt::app
