#pragma once

// What every command of the batch command line shares: usage errors, write failures, the
// outputs of each analysed run (--export, report --out) and the progress line.

#include "analysis/calibration_run.h"
#include "analysis/run_analysis.h"
#include "app/cli_options.h"
#include "app/cli_report.h"
#include "app/report_content.h"
#include "files/folder.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quelt::app {

// Prints a usage error (one line, with a pointer to --help) and gives its exit status, 2.
int usage(const std::string& reason);

// A file that could not be written: the command fails, and standard error says which and why.
void reportWriteFailure(const std::filesystem::path& file, const std::string& reason);

// The message of a settings file saved.
inline constexpr const char* kSettingsSaved = "Your settings file has been saved";

// What a calibration gave, as the command line reports it. With --save-settings the settings are
// then saved, unless no model was fitted; saved tells whether that went well (true when nothing
// was to be saved).
CalibrationResult calibrationOutcome(const analysis::Calibration& calibration,
                                     const CommandLineOptions& options, const std::string& source,
                                     bool& saved);

// Where a command writes each run's files besides its output: --export DIR (created when
// missing) and report --out DIR, both held open for the whole call, and a name per run (its
// export folder; its report is that name with ".pdf").
struct OutputPlan {
  std::optional<files::Folder> exportDir;
  std::optional<files::Folder> reportDir;
  std::vector<std::string> names;
  ReportDrawer drawReport;
  std::string freshStartText;
};

OutputPlan outputPlan(const CommandLineOptions& options, std::vector<std::string> names,
                      const ReportDrawer& drawReport, std::string freshStartText);

// What the records must tell of their origin: everything when an output shows it (--json, the
// exported results, reports, --export-rdml), nothing for the table alone.
analysis::Provenance recordedProvenance(const CommandLineOptions& options);

// The result of one run as the command line reports it, its files exported and its report drawn
// as the plan asks (nothing for a run that did not load); a file that could not be written is
// reported and makes the result's `written` false.
RunResult runResult(const analysis::RunAnalysis& analysis, const OutputPlan& plan,
                    std::size_t index);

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
