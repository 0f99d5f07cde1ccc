#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quelt::app {

struct CommandLineOptions {
  // "analyze", "report", "calibrate", "plate", "settings", "rdml", "help", "version"
  std::string command;
  std::string settingsFile;
  std::string negativeFile;
  std::vector<std::pair<std::string, std::string>> sets; // NAME=VALUE in order
  std::string exportDir;
  std::string exportRdml;   // analyze --export-rdml
  std::string reportDir;    // report --out
  std::string saveSettings; // calibrate --save-settings, settings --save
  bool json = false;
  std::vector<std::string> files; // runs (analyze), the sequence (calibrate), the file (rdml)
  // Reactions of an RDML file instead of run files (analyze, calibrate).
  std::string rdmlFile;
  std::string targetA, targetB;
  std::vector<std::string> runs;      // --run, repeatable
  std::vector<std::string> reactions; // --reactions ID,ID,...
  unsigned jobs = 0;                  // --jobs N (analyze, report); 0: one per processor
  // plate: the targets of an RDML plate, or the layout of a plate table (the table is the file).
  std::vector<std::string> targets; // --target, repeatable
  std::string layoutFile;           // --layout
  std::vector<std::string> exclude; // --exclude WELL,WELL,..., repeatable
  std::string reportFile;           // plate --report OUT.pdf
};

struct UsageError {
  std::string reason;
};

// Parses the arguments after the program name. Options may stand before or after the files.
std::variant<CommandLineOptions, UsageError> parseCommandLine(const std::vector<std::string>& args);

extern const char* const kHelpText;

} // namespace quelt::app
