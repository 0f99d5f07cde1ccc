#pragma once

// What the PDF report of a plate shows: the plate's summary, and where it came from as a run's
// report says it (the files with their SHA-256, the program version, the settings digest and
// the settings that differ from a fresh start). The window program draws it.

#include "analysis/settings.h"
#include "app/cli_options.h"
#include "app/settings_changes.h"
#include "files/atomic_file.h"
#include "plate/plate_summary.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quelt::app {

struct SourceFile {
  std::string name;                  // as the user named it
  std::optional<std::string> sha256; // none when it cannot be read again
};

struct PlateReportContent {
  plate::PlateSummary summary;
  std::vector<SourceFile> files; // the RDML file, or the plate table and its layout
  std::string source;            // in words: "plate.csv with layout.csv", "x.rdml, target 'T'"
  std::string searchMethod;      // the selected method's label
  std::string version;
  std::string created; // local date and time
  std::string settingsDigest;
  std::vector<SettingChange> settingsChanges;
  std::vector<std::string> excluded; // as --exclude named them
};

PlateReportContent makePlateReportContent(const plate::PlateSummary& summary,
                                          const CommandLineOptions& options,
                                          const analysis::Settings& settings,
                                          const std::string& freshStart);

// Draws the plate report into the file at `path`, whole or not at all.
using PlateReportDrawer = std::function<files::WriteResult(const PlateReportContent& content,
                                                           const std::filesystem::path& path)>;

} // namespace quelt::app
