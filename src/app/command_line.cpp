#include "app/command_line.h"

#include "app/cli_export.h"
#include "app/cli_options.h"
#include "app/cli_report.h"
#include "app/control_assignment.h"
#include "app/settings_file.h"
#include "app/startup.h"
#include "app/utf8_text.h"
#include "app/version.h"
#include "app/view_mode.h"
#include "data/data_store.h"
#include "import/calibration_sequence.h"
#include "import/column_format.h"
#include "import/run_loader.h"
#include "quant/calibration_model.h"
#include "ui/colors.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/main_panel.h"
#include "ui/toolkit.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <unistd.h>

namespace quelt::app {

namespace {

namespace MP = ui::MainPanel;
namespace fs = std::filesystem;

constexpr const char* kSaved = "Your settings file has been saved";

int usage(const std::string& reason) {
  std::cerr << "quelt-analysis: " << printable(reason) << " (see 'quelt-analysis --help')\n";
  return 2;
}

// A file that could not be written: the command fails, and standard error says which and why.
void reportWriteFailure(const fs::path& file, const std::string& reason) {
  std::cerr << "quelt-analysis: cannot write '" << printable(file.string()) << "': " << reason
            << '\n';
}

// Runs the program's start-up and applies --settings and --set. Returns an exit status on a
// usage error.
class BatchSession {
public:
  explicit BatchSession(const CommandLineOptions& options) : options_(options) {}
  // The process ends after the command: the panels go, the data store goes with the process.
  ~BatchSession() { shutDown(); }
  BatchSession(const BatchSession&) = delete;
  BatchSession& operator=(const BatchSession&) = delete;

  std::optional<int> start() {
    if (startUp(dialogs_) != 0) {
      std::cerr << "quelt-analysis: the program could not start\n";
      return 1;
    }
    if (!options_.settingsFile.empty())
      if (auto failed = loadSettings(options_.settingsFile)) return failed;
    if (!options_.sets.empty()) {
      for (const auto& [name, value] : options_.sets)
        if (auto reason = assignControl(name, value)) return usage("--set: " + *reason);
      // As after a settings load.
      ApplyViewMode();
      importing::Init(0, 0, ui::Event::Commit, nullptr, 0, 0);
      quant::CalibrationTable(0, 0, ui::Event::Commit, nullptr, 0, 0);
    }
    flushMessagesToStderr();
    return std::nullopt;
  }

  ui::ScriptedDialogs& dialogs() { return *dialogs_; }

  std::vector<ui::ScriptedDialogs::Message> takeMessages() {
    auto messages = dialogs_->messages();
    dialogs_->clear();
    return messages;
  }

  void flushMessagesToStderr() {
    for (const auto& m : takeMessages())
      std::cerr << m.title << ": " << printable(m.text) << '\n';
  }

private:
  std::optional<int> loadSettings(const std::string& path) {
    switch (loadSettingsFrom(path)) {
    case SettingsLoad::Unreadable:
      return usage("cannot read the settings file '" + path + "'");
    case SettingsLoad::Incompatible:
      return usage("'" + path + "' is not a compatible settings file");
    case SettingsLoad::Loaded:
      break;
    }
    return std::nullopt;
  }

  const CommandLineOptions& options_;
  std::shared_ptr<ui::ScriptedDialogs> dialogs_ = std::make_shared<ui::ScriptedDialogs>();
};

bool readoutGreen(int control) {
  return ui::textBgColor(ui::mainpanel, control) == ui::Color::Green;
}

void chooseNegative(BatchSession& session, const std::string& path) {
  session.dialogs().answer(path);
  importing::Load(ui::mainpanel, MP::LoadNeg, ui::Event::Commit, nullptr, 0, 0);
}

// Where --export puts each run: DIR (created when missing) held open for the whole call, and
// a folder name per run.
struct ExportPlan {
  files::Folder folder;
  std::vector<std::string> names;
};

// Analyses one run and exports it into the folder exportName inside the plan's folder (both
// null without --export).
RunResult analyzeOne(BatchSession& session, const std::string& file, const ExportPlan* exportPlan,
                     const std::string* exportName) {
  RunResult r;
  r.file = file;
  session.dialogs().answer(file);
  r.ok = importing::Load(ui::mainpanel, MP::Load, ui::Event::Commit, nullptr, 0, 0) == 0;
  r.samples = data::QUELTdata.count;
  r.foundA = r.ok && readoutGreen(MP::TTPChanA);
  r.foundB = r.ok && readoutGreen(MP::TTPChanB);
  r.foundRatio = r.ok && readoutGreen(MP::TTPratio);
  r.ttpA = ui::getDouble(ui::mainpanel, MP::TTPChanA);
  r.ttpB = ui::getDouble(ui::mainpanel, MP::TTPChanB);
  r.ratio = ui::getDouble(ui::mainpanel, MP::TTPratio);
  quant::Estimate(ui::mainpanel, MP::Estimate, ui::Event::Commit, nullptr, 0, 0);
  r.concentration = ui::getDouble(ui::mainpanel, MP::Concentration);
  if (exportPlan != nullptr && r.ok)
    for (const ExportFailure& failure : exportRun(exportPlan->folder, *exportName)) {
      reportWriteFailure(failure.file, failure.reason);
      r.written = false;
    }
  r.messages = session.takeMessages();
  return r;
}

class ProgressLine {
public:
  explicit ProgressLine(std::size_t total) : active_(total > 1 && isatty(STDERR_FILENO) != 0) {}
  ~ProgressLine() {
    if (active_) std::cerr << "\r\033[K" << std::flush;
  }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  void show(std::size_t index, std::size_t total, const std::string& file) {
    if (active_)
      std::cerr << "\r\033[KAnalysing run " << index << " of " << total << ": " << printable(file)
                << std::flush;
  }

private:
  bool active_;
};

int analyze(const CommandLineOptions& options) {
  BatchSession session(options);
  if (auto status = session.start()) return *status;
  ui::setInt(ui::mainpanel, MP::AutoAnalysis, 1);
  if (!options.negativeFile.empty()) {
    chooseNegative(session, options.negativeFile);
    session.flushMessagesToStderr();
  }
  std::optional<ExportPlan> exportPlan;
  if (!options.exportDir.empty())
    exportPlan =
        ExportPlan{files::Folder::create(options.exportDir), exportFolderNames(options.files)};
  std::vector<RunResult> results;
  {
    ProgressLine progress(options.files.size());
    for (std::size_t i = 0; i < options.files.size(); ++i) {
      progress.show(i + 1, options.files.size(), options.files[i]);
      const ExportPlan* plan = exportPlan ? &*exportPlan : nullptr;
      results.push_back(
          analyzeOne(session, options.files[i], plan, plan ? &plan->names[i] : nullptr));
      if (options.json) {
        std::cout << runJson(results.back()) << std::endl;
      }
    }
  }
  if (!options.json) printRunTable(results, std::cout, std::cerr);
  for (const RunResult& r : results)
    if (!r.ok || !r.written) return 1;
  return 0;
}

// Whether the last fit left the model as it was: Model refuses with an "Error" message of its
// own (too few points, degenerate data, a gain the model cannot hold); the loader's messages
// come first and are not the fit's.
bool modelRefused(const std::vector<ui::ScriptedDialogs::Message>& messages) {
  for (const auto& m : messages)
    if (m.title == "Error" && (m.text == "At least 3 cal values are required to generate a model" ||
                               m.text.find("The model was not changed") != std::string::npos))
      return true;
  return false;
}

int calibrate(const CommandLineOptions& options) {
  BatchSession session(options);
  if (auto status = session.start()) return *status;
  if (!options.negativeFile.empty()) {
    chooseNegative(session, options.negativeFile);
    session.flushMessagesToStderr();
  }
  CalibrationResult c;
  c.sequence = options.files.front();
  session.dialogs().answer(c.sequence);
  const int status =
      importing::AutoCal(ui::mainpanel, MP::AutoCal, ui::Event::Commit, nullptr, 0, 0);
  for (int row = 1; row <= 6; ++row)
    c.table.emplace_back(ui::cellValue(ui::mainpanel, MP::CalibrationTable, 1, row),
                         ui::cellValue(ui::mainpanel, MP::CalibrationTable, 2, row));
  c.gain = ui::getDouble(ui::mainpanel, MP::ModelGain);
  c.offset = ui::getDouble(ui::mainpanel, MP::ModelOffset);
  c.r2 = ui::getDouble(ui::mainpanel, MP::ModelRsq);
  c.messages = session.takeMessages();
  c.ok = status == 0 && !modelRefused(c.messages);
  // A failed calibration has cleared the table: saving it would replace the settings the file
  // holds with a calibration that is not there.
  bool saved = true;
  if (!options.saveSettings.empty() && !c.ok) {
    c.messages.push_back({"Error", "Settings not saved: no calibration model was fitted"});
  } else if (!options.saveSettings.empty()) {
    const files::WriteResult result = saveSettingsTo(options.saveSettings);
    for (const auto& m : session.takeMessages())
      if (m.text != kSaved) c.messages.push_back(m);
    if (!result.ok()) reportWriteFailure(options.saveSettings, result.error);
    saved = result.ok();
  }
  if (options.json)
    std::cout << calibrationJson(c) << std::endl;
  else
    printCalibration(c, std::cout, std::cerr);
  return c.ok && saved ? 0 : 1;
}

int saveSettings(const CommandLineOptions& options) {
  BatchSession session(options);
  if (auto status = session.start()) return *status;
  const files::WriteResult result = saveSettingsTo(options.saveSettings);
  for (const auto& m : session.takeMessages())
    if (m.text != kSaved) std::cerr << m.title << ": " << printable(m.text) << '\n';
  if (!result.ok()) reportWriteFailure(options.saveSettings, result.error);
  return result.ok() ? 0 : 1;
}

} // namespace

int runCommandLine(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = parseCommandLine(args);
  if (auto* error = std::get_if<UsageError>(&parsed)) return usage(error->reason);
  const auto& options = std::get<CommandLineOptions>(parsed);
  if (options.command == "help") {
    std::cout << kHelpText;
    return 0;
  }
  if (options.command == "version") {
    std::cout << "QUELT Analysis v1.0 (build " << QUELT_BUILD_VERSION << ")\n";
    return 0;
  }
  if (options.command == "analyze") return analyze(options);
  if (options.command == "calibrate") return calibrate(options);
  return saveSettings(options);
}

} // namespace quelt::app
