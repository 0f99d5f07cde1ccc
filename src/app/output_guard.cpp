/*
 * Gathers the files a command will read into sets, then tests each planned output against them and
 * refuses the first that matches. Inputs are split into data and settings because a settings file
 * may be saved over a settings file, while other outputs may replace neither kind. It has to run
 * before the command writes anything.
 */
#include "app/output_guard.h"

#include "app/batch_session.h"
#include "app/export_files.h"
#include "files/identity.h"
#include "files/reading.h"
#include "import/calibration_sequence.h"

#include <filesystem>
#include <sstream>

namespace quelt::app {

namespace {

namespace fs = std::filesystem;

// The settings file read at every start-up.
constexpr const char* kDefaultSettings = "default.ini";

// The runs a calibration sequence names, as Auto Cal finds them: beside the sequence file.
std::vector<fs::path> sequenceRuns(const fs::path& sequence) {
  // A sequence that can't be read gives no runs, and lines that don't parse are skipped. Each line
  // is cut to the sequence line length before parsing.
  std::vector<fs::path> runs;
  const std::optional<std::string> text =
      files::readWholeFile(sequence, importing::kMaxSequenceFileBytes);
  if (!text) return runs;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);)
    if (const auto entry = importing::parseSequenceLine(
            std::string_view(line).substr(0, importing::kSequenceLineLength)))
      runs.push_back(sequence.parent_path() / entry->runName);
  return runs;
}

struct Inputs {
  files::InputFiles data;     // run, negative, sequence and RDML files
  files::InputFiles settings; // settings files read as settings
  files::InputFiles all;
};

Inputs inputsOf(const CommandLineOptions& options) {
  std::vector<fs::path> data(options.files.begin(), options.files.end());
  data.insert(data.end(), {options.negativeFile, options.rdmlFile, options.layoutFile});
  // Only here is the first file a sequence, whose runs are read as well without being named on the
  // command line.
  if (options.command == "calibrate" && options.rdmlFile.empty() && !options.files.empty()) {
    const std::vector<fs::path> runs = sequenceRuns(options.files.front());
    data.insert(data.end(), runs.begin(), runs.end());
  }
  Inputs inputs;
  for (const fs::path& file : data) {
    inputs.data.add(file);
    inputs.all.add(file);
  }
  // default.ini is relative, so it means the one in the working directory.
  for (const fs::path& file : {fs::path(kDefaultSettings), fs::path(options.settingsFile)}) {
    inputs.settings.add(file);
    inputs.all.add(file);
  }
  return inputs;
}

std::optional<int> refused(const std::string& option, const fs::path& target) {
  return usage(option + " would write over the input file '" + target.string() + "'");
}

} // namespace

std::optional<int> refuseOutputsOnInputs(const CommandLineOptions& options,
                                         const std::vector<std::string>& names) {
  const Inputs inputs = inputsOf(options);
  if (!options.exportRdml.empty() && inputs.all.holds(options.exportRdml))
    return refused("--export-rdml", options.exportRdml);
  // Tested against data alone: saving to default.ini passes here, while --export-rdml default.ini
  // is refused above.
  if (!options.saveSettings.empty() && inputs.data.holds(options.saveSettings))
    return refused(options.command == "settings" ? "--save" : "--save-settings",
                   options.saveSettings);
  // Every name an export may write is tried for each run, such as out/run1/QUELT.csv, whether or
  // not that stage will hold data.
  if (!options.exportDir.empty()) {
    const std::vector<std::string> files = exportFileNames();
    for (const std::string& name : names)
      for (const std::string& file : files)
        if (const fs::path target = fs::path(options.exportDir) / name / file;
            inputs.all.holds(target))
          return refused("--export", target);
  }
  // The ending is appended, not substituted, so a run named "a.1" gives "a.1.pdf".
  if (!options.reportDir.empty())
    for (const std::string& name : names)
      if (const fs::path target = fs::path(options.reportDir) / (name + ".pdf");
          inputs.all.holds(target))
        return refused("--out", target);
  return std::nullopt;
}

} // namespace quelt::app
