#pragma once

// What every command of the batch command line shares: the program's start-up with --settings and
// --set applied, the scripted dialogs that answer for the user and collect the messages, and the
// readouts of a searched run.

#include "app/cli_options.h"
#include "app/cli_report.h"
#include "app/report_content.h"
#include "files/folder.h"
#include "panel/dialogs.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quelt::app {

// Prints a usage error (one line, with a pointer to --help) and gives its exit status, 2.
int usage(const std::string& reason);

// A file that could not be written: the command fails, and standard error says which and why.
void reportWriteFailure(const std::filesystem::path& file, const std::string& reason);

// Runs the program's start-up and applies --settings and --set.
class BatchSession {
public:
  using DialogsFactory = std::function<std::shared_ptr<panel::ScriptedDialogs>()>;
  // The dialogs come from makeDialogs when it is given.
  explicit BatchSession(const CommandLineOptions& options, const DialogsFactory& makeDialogs = {})
      : options_(options),
        dialogs_(makeDialogs ? makeDialogs() : std::make_shared<panel::ScriptedDialogs>()) {}
  // The process ends after the command: the panels go, the data store goes with the process.
  ~BatchSession();
  BatchSession(const BatchSession&) = delete;
  BatchSession& operator=(const BatchSession&) = delete;

  // Nothing once started; an exit status when the start-up or an option failed.
  std::optional<int> start();

  panel::ScriptedDialogs& dialogs() { return *dialogs_; }
  std::vector<panel::ScriptedDialogs::Message> takeMessages();
  void flushMessagesToStderr();

private:
  std::optional<int> loadSettings(const std::string& path);

  const CommandLineOptions& options_;
  std::shared_ptr<panel::ScriptedDialogs> dialogs_;
};

// After a load with automatic analysis: presses Estimate, as the command line always has, and
// makes the record of the run loaded from `file`; `loaded` tells whether the load succeeded.
void recordRun(RunResult& r, const std::string& file, bool loaded);

// The message of a settings file saved.
inline constexpr const char* kSettingsSaved = "Your settings file has been saved";

// What a calibration gave, read from the table and the model after the fit; ran tells whether
// the calibration ran at all. With --save-settings the settings are then saved, unless no model
// was fitted; saved tells whether that went well (true when nothing was to be saved).
CalibrationResult calibrationOutcome(BatchSession& session, const CommandLineOptions& options,
                                     const std::string& source, bool ran, bool& saved);

// Where a command writes each run's files besides its output: --export DIR (created when
// missing) and report --out DIR, both held open for the whole call, and a name per run (its
// export folder; its report is that name with ".pdf").
struct OutputPlan {
  std::optional<files::Folder> exportDir;
  std::optional<files::Folder> reportDir;
  std::vector<std::string> names;
  ReportDrawer drawReport;
};

OutputPlan outputPlan(const CommandLineOptions& options, std::vector<std::string> names,
                      const ReportDrawer& drawReport);

// Exports the run just analysed and draws its report as the plan asks (nothing for a run that
// did not load); a file that could not be written is reported and makes r.written false.
void writeRunOutputs(RunResult& r, const OutputPlan& plan, std::size_t index);

// "Analysing run i of n" on standard error while runs are analysed, when it is a terminal and
// there is more than one run.
class ProgressLine {
public:
  explicit ProgressLine(std::size_t total);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  void show(std::size_t index, std::size_t total, const std::string& what);

private:
  bool active_;
};

} // namespace quelt::app
