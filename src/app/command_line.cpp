#include "app/command_line.h"

#include "app/batch_session.h"
#include "app/cli_export.h"
#include "app/cli_options.h"
#include "app/cli_report.h"
#include "app/output_guard.h"
#include "app/rdml_commands.h"
#include "app/rdml_output.h"
#include "app/settings_file.h"
#include "app/utf8_text.h"
#include "app/version.h"
#include "import/calibration_sequence.h"
#include "import/run_loader.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"

#include <filesystem>
#include <iostream>
#include <optional>

namespace quelt::app {

namespace {

namespace MP = panel::MainPanel;
namespace fs = std::filesystem;

void chooseNegative(BatchSession& session, const std::string& path) {
  session.dialogs().answer(path);
  importing::Load(panel::mainpanel, MP::LoadNeg, panel::Event::Commit, nullptr, 0, 0);
}

// Analyses one run, then exports it and draws its report as the plan asks.
RunResult analyzeOne(BatchSession& session, const std::string& file, const OutputPlan& plan,
                     std::size_t index) {
  RunResult r;
  session.dialogs().answer(file);
  const bool loaded =
      importing::Load(panel::mainpanel, MP::Load, panel::Event::Commit, nullptr, 0, 0) == 0;
  recordRun(r, file, loaded);
  writeRunOutputs(r, plan, index);
  r.messages = session.takeMessages();
  return r;
}

// analyze, and report with the drawing of the reports.
int analyze(const CommandLineOptions& options, const CommandLineServices& services) {
  if (auto status = refuseOutputsOnInputs(options, exportFolderNames(options.files)))
    return *status;
  BatchSession session(options, services.makeDialogs);
  if (auto status = session.start()) return *status;
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
  if (!options.negativeFile.empty()) {
    chooseNegative(session, options.negativeFile);
    session.flushMessagesToStderr();
  }
  const OutputPlan plan =
      outputPlan(options, exportFolderNames(options.files), services.drawReport);
  RdmlOutput rdmlOutput(options.exportRdml);
  std::vector<RunResult> results;
  {
    ProgressLine progress(options.files.size());
    for (std::size_t i = 0; i < options.files.size(); ++i) {
      progress.show(i + 1, options.files.size(), options.files[i]);
      results.push_back(analyzeOne(session, options.files[i], plan, i));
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

int calibrate(const CommandLineOptions& options, const CommandLineServices& services) {
  if (auto status = refuseOutputsOnInputs(options)) return *status;
  BatchSession session(options, services.makeDialogs);
  if (auto status = session.start()) return *status;
  if (!options.negativeFile.empty()) {
    chooseNegative(session, options.negativeFile);
    session.flushMessagesToStderr();
  }
  session.dialogs().answer(options.files.front());
  const int status =
      importing::AutoCal(panel::mainpanel, MP::AutoCal, panel::Event::Commit, nullptr, 0, 0);
  bool saved = true;
  const CalibrationResult c =
      calibrationOutcome(session, options, options.files.front(), status == 0, saved);
  if (options.json)
    std::cout << calibrationJson(c) << std::endl;
  else
    printCalibration(c, std::cout, std::cerr);
  return c.ok && saved ? 0 : 1;
}

int saveSettings(const CommandLineOptions& options, const CommandLineServices& services) {
  if (auto status = refuseOutputsOnInputs(options)) return *status;
  BatchSession session(options, services.makeDialogs);
  if (auto status = session.start()) return *status;
  const files::WriteResult result = saveSettingsTo(options.saveSettings);
  for (const auto& m : session.takeMessages())
    if (m.text != kSettingsSaved) std::cerr << printable(messageLine(m)) << '\n';
  if (!result.ok()) reportWriteFailure(options.saveSettings, result.error);
  return result.ok() ? 0 : 1;
}

} // namespace

int runCommandLine(int argc, char** argv, const CommandLineServices& services) {
  return runCommandLine(std::vector<std::string>(argv + 1, argv + argc), services);
}

int runCommandLine(const std::vector<std::string>& args, const CommandLineServices& services) {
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
  if (options.command == "report" && !services.drawReport)
    return usage("reports are drawn by the window program, which this build leaves out");
  if (options.command == "analyze" || options.command == "report")
    return options.rdmlFile.empty() ? analyze(options, services) : analyzeRdml(options, services);
  if (options.command == "calibrate")
    return options.rdmlFile.empty() ? calibrate(options, services)
                                    : calibrateRdml(options, services);
  return saveSettings(options, services);
}

bool isReportCommand(int argc, char** argv) {
  const auto parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  const auto* options = std::get_if<CommandLineOptions>(&parsed);
  return options != nullptr && options->command == "report";
}

} // namespace quelt::app
