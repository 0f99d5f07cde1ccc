#include "app/command_line.h"

#include "app/batch_session.h"
#include "app/cli_export.h"
#include "app/cli_options.h"
#include "app/cli_report.h"
#include "app/rdml_commands.h"
#include "app/rdml_output.h"
#include "app/settings_file.h"
#include "app/utf8_text.h"
#include "app/version.h"
#include "import/calibration_sequence.h"
#include "import/run_loader.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/main_panel.h"
#include "ui/toolkit.h"

#include <filesystem>
#include <iostream>
#include <optional>

namespace quelt::app {

namespace {

namespace MP = ui::MainPanel;
namespace fs = std::filesystem;

void chooseNegative(BatchSession& session, const std::string& path) {
  session.dialogs().answer(path);
  importing::Load(ui::mainpanel, MP::LoadNeg, ui::Event::Commit, nullptr, 0, 0);
}

// Analyses one run and exports it into the folder exportName inside the plan's folder (both
// null without --export).
RunResult analyzeOne(BatchSession& session, const std::string& file, const ExportPlan* exportPlan,
                     const std::string* exportName) {
  RunResult r;
  session.dialogs().answer(file);
  const bool loaded =
      importing::Load(ui::mainpanel, MP::Load, ui::Event::Commit, nullptr, 0, 0) == 0;
  recordRun(r, file, loaded);
  exportResult(r, exportPlan, exportName);
  r.messages = session.takeMessages();
  return r;
}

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
  RdmlOutput rdmlOutput(options.exportRdml);
  std::vector<RunResult> results;
  {
    ProgressLine progress(options.files.size());
    for (std::size_t i = 0; i < options.files.size(); ++i) {
      progress.show(i + 1, options.files.size(), options.files[i]);
      const ExportPlan* plan = exportPlan ? &*exportPlan : nullptr;
      results.push_back(
          analyzeOne(session, options.files[i], plan, plan ? &plan->names[i] : nullptr));
      const RunResult& r = results.back();
      rdmlOutput.addRun(options.files[i], r.ok(), r.record.channels[0].ttp,
                        r.record.channels[1].ttp);
      if (options.json) {
        std::cout << runJson(results.back()) << std::endl;
      }
    }
  }
  if (!options.json) printRunTable(results, std::cout, std::cerr);
  const bool rdmlWritten = rdmlOutput.write();
  for (const RunResult& r : results)
    if (!r.ok() || !r.written) return 1;
  return rdmlWritten ? 0 : 1;
}

int calibrate(const CommandLineOptions& options) {
  BatchSession session(options);
  if (auto status = session.start()) return *status;
  if (!options.negativeFile.empty()) {
    chooseNegative(session, options.negativeFile);
    session.flushMessagesToStderr();
  }
  session.dialogs().answer(options.files.front());
  const int status =
      importing::AutoCal(ui::mainpanel, MP::AutoCal, ui::Event::Commit, nullptr, 0, 0);
  bool saved = true;
  const CalibrationResult c =
      calibrationOutcome(session, options, options.files.front(), status == 0, saved);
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
    if (m.text != kSettingsSaved) std::cerr << printable(messageLine(m)) << '\n';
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
  if (options.command == "rdml") return listRdml(options);
  if (options.command == "analyze")
    return options.rdmlFile.empty() ? analyze(options) : analyzeRdml(options);
  if (options.command == "calibrate")
    return options.rdmlFile.empty() ? calibrate(options) : calibrateRdml(options);
  return saveSettings(options);
}

} // namespace quelt::app
