/*
 * Runs the batch commands from parsed arguments to exit status. The dispatcher parses once,
 * answers help and version directly, and hands every other command its options. The commands
 * defined here share one order: refuse outputs that would overwrite inputs, build the settings, do
 * the work, then report. A step that fails early returns its own status, which is passed on
 * unchanged. Results go to standard output, and table messages and errors to standard error.
 */
#include "app/command_line.h"

#include "analysis/calibration_run.h"
#include "analysis/run_analysis.h"
#include "analysis/version.h"
#include "app/batch_session.h"
#include "app/cli_export.h"
#include "app/cli_options.h"
#include "app/cli_report.h"
#include "app/cli_settings.h"
#include "app/ordered_jobs.h"
#include "app/output_guard.h"
#include "app/plate_command.h"
#include "app/rdml_commands.h"
#include "app/rdml_output.h"
#include "settings/settings_storage.h"
#include "text/utf8_text.h"

#include <iostream>
#include <optional>

namespace quelt::app {

namespace {

// analyze, and report with the drawing of the reports.
int analyze(const CommandLineOptions& options, const CommandLineServices& services) {
  // Comes before any settings or run files are read, so a refused command has done no work yet.
  if (auto status = refuseOutputsOnInputs(options, exportFolderNames(options.files)))
    return *status;
  auto started = commandSettings(options);
  if (const int* status = std::get_if<int>(&started)) return *status;
  const CommandSettings& command = std::get<CommandSettings>(started);
  const analysis::Settings& settings = command.settings;
  // chooseNegative is called only when --negative was given, so its warnings do not appear for a
  // command that never asked for a negative file.
  const std::string negative =
      options.negativeFile.empty() ? std::string() : chooseNegative(settings, options.negativeFile);
  const OutputPlan plan = outputPlan(options, exportFolderNames(options.files), services.drawReport,
                                     command.freshStartText);
  RdmlOutput rdmlOutput(options.exportRdml);
  const analysis::Provenance provenance = recordedProvenance(options);
  std::vector<RunResult> results;
  {
    // The block ends the life of the progress line before the result table is printed.
    ProgressLine progress(options.files.size());
    // The first callback only reads shared data and may run for several files at once. The second
    // appends to results and prints without a lock, so it relies on being called one at a time and
    // in file order.
    inOrder<analysis::RunAnalysis>(
        options.files.size(), jobsOr(options.jobs),
        [&](std::size_t i) {
          return analysis::analyzeFile(options.files[i], negative, settings, provenance);
        },
        [&](std::size_t i, analysis::RunAnalysis&& a) {
          progress.show(i + 1, options.files.size(), options.files[i]);
          results.push_back(runResult(a, plan, i));
          rdmlOutput.addRun(a);
          // Each JSON line is flushed as soon as its run is reported, so a reading program need
          // not wait for the whole batch. The table has to wait, because its width depends on all
          // names.
          if (options.json) std::cout << runJson(results.back()) << std::endl;
        });
  }
  if (!options.json) printRunTable(results, std::cout, std::cerr);
  // Written before the runs are checked, so a failed run does not keep the RDML output from being
  // written.
  const bool rdmlWritten = rdmlOutput.write();
  // One bad run is enough for status 1: if the second of three does not load, the other two are
  // still reported.
  for (const RunResult& r : results)
    if (!r.ok() || !r.written) return 1;
  return rdmlWritten ? 0 : 1;
}

// Fits one sequence, the first file; front() requires that the parsed options hold at least one.
int calibrate(const CommandLineOptions& options, const CommandLineServices&) {
  if (auto status = refuseOutputsOnInputs(options)) return *status;
  auto started = commandSettings(options);
  if (const int* status = std::get_if<int>(&started)) return *status;
  const analysis::Settings& settings = std::get<CommandSettings>(started).settings;
  const std::string negative =
      options.negativeFile.empty() ? std::string() : chooseNegative(settings, options.negativeFile);
  const analysis::Calibration calibration =
      analysis::calibrateSequence(options.files.front(), negative, settings);
  bool saved = true;
  const CalibrationResult c =
      calibrationOutcome(calibration, options, options.files.front(), saved);
  if (options.json)
    std::cout << calibrationJson(c) << std::endl;
  else
    printCalibration(c, std::cout, std::cerr);
  // A good fit whose settings could not be saved still gives status 1, though the calibration has
  // been printed.
  return c.ok && saved ? 0 : 1;
}

// Analyses nothing: it writes the settings as they stand after default.ini, --settings and --set,
// so the saved file holds the combined result.
int saveSettings(const CommandLineOptions& options, const CommandLineServices&) {
  if (auto status = refuseOutputsOnInputs(options)) return *status;
  auto started = commandSettings(options);
  if (const int* status = std::get_if<int>(&started)) return *status;
  const analysis::Settings& settings = std::get<CommandSettings>(started).settings;
  const files::WriteResult result =
      settings::writeSettingsText(options.saveSettings, analysis::settingsText(settings));
  if (!result.ok()) {
    std::cerr << text::printable(messageLine(text::error(
                     "Could not write settings to disk. Try running in administrator mode",
                     options.saveSettings + ": " + result.error)))
              << '\n';
    reportWriteFailure(options.saveSettings, result.error);
  }
  return result.ok() ? 0 : 1;
}

} // namespace

// Skips the program name, so argc must be at least 1.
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
  if (options.command == "plate") return runPlate(options, services);
  // Has to stand before the branch below, where analyze and report share the same functions. An
  // empty drawer is normal for a program without the window.
  if (options.command == "report" && !services.drawReport)
    return usage("reports are drawn by the window program, which this build leaves out");
  if (options.command == "analyze" || options.command == "report")
    return options.rdmlFile.empty() ? analyze(options, services) : analyzeRdml(options, services);
  if (options.command == "calibrate")
    return options.rdmlFile.empty() ? calibrate(options, services)
                                    : calibrateRdml(options, services);
  // Reached by whatever command no test above has taken, which leaves "settings". A new command
  // needs its own branch before this line, or it would end up saving settings.
  return saveSettings(options, services);
}

// Arguments that do not parse give false. A plate command counts only when it names a report file.
bool isReportCommand(int argc, char** argv) {
  const auto parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  const auto* options = std::get_if<CommandLineOptions>(&parsed);
  return options != nullptr && (options->command == "report" ||
                                (options->command == "plate" && !options->reportFile.empty()));
}

} // namespace quelt::app
