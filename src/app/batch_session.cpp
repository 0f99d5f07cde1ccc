/*
 * Carries out the steps that batch commands share: reporting usage errors and failed writes,
 * saving a calibration, and writing the export and report of each analysed run. outputPlan sets up
 * the folders and names once, and runResult then uses that plan for one run at a time, finding the
 * run's name by index. A failed write is printed to standard error and also recorded in the
 * result, so the remaining outputs can still be tried.
 */
#include "app/batch_session.h"

#include "app/cli_export.h"
#include "settings/settings_storage.h"
#include "text/utf8_text.h"

#include <iostream>
#include <unistd.h>

namespace quelt::app {

int usage(const std::string& reason) {
  std::cerr << "quelt-analysis: " << text::printable(reason) << " (see 'quelt-analysis --help')\n";
  return 2;
}

void reportWriteFailure(const std::filesystem::path& file, const std::string& reason) {
  std::cerr << "quelt-analysis: cannot write '" << text::printable(file.string()) << "': " << reason
            << '\n';
}

CalibrationResult calibrationOutcome(const analysis::Calibration& calibration,
                                     const CommandLineOptions& options, const std::string& source,
                                     bool& saved) {
  CalibrationResult c;
  c.sequence = source;
  for (const auto& [concentration, ratio] : calibration.table())
    c.table.emplace_back(concentration, ratio);
  c.calibration = analysis::calibrationOf(calibration.settings.values, calibration.rSquared);
  c.messages = calibration.messages;
  // A refused fit leaves the model as it was, which is then no fit of the new table.
  c.ok = calibration.ran && c.calibration.fitted();
  // A failed calibration has cleared the table: saving it would replace the settings the file
  // holds with a calibration that is not there.
  saved = true;
  // saved stays true in this branch because no write was tried; c.ok being false already tells of
  // the failure.
  if (!options.saveSettings.empty() && !c.ok) {
    c.messages.push_back(text::error("Settings not saved: no calibration model was fitted"));
  } else if (!options.saveSettings.empty()) {
    const files::WriteResult result = settings::writeSettingsText(
        options.saveSettings, analysis::settingsText(calibration.settings));
    if (!result.ok()) {
      c.messages.push_back(
          text::error("Could not write settings to disk. Try running in administrator mode",
                      options.saveSettings + ": " + result.error));
      reportWriteFailure(options.saveSettings, result.error);
    }
    saved = result.ok();
  }
  return c;
}

OutputPlan outputPlan(const CommandLineOptions& options, std::vector<std::string> names,
                      const ReportDrawer& drawReport, std::string freshStartText) {
  OutputPlan plan;
  // An option left empty leaves its folder unset, which runResult takes as not asked for. A report
  // folder that could not be made is still stored, and its error comes out for each run.
  if (!options.exportDir.empty()) plan.exportDir = files::Folder::create(options.exportDir);
  if (!options.reportDir.empty()) plan.reportDir = files::Folder::create(options.reportDir);
  plan.names = std::move(names);
  plan.drawReport = drawReport;
  plan.freshStartText = std::move(freshStartText);
  return plan;
}

analysis::Provenance recordedProvenance(const CommandLineOptions& options) {
  analysis::Provenance provenance;
  // Each of these outputs shows where a result came from; with none of them asked for, recorded
  // keeps its default.
  provenance.recorded = options.json || !options.exportDir.empty() || !options.reportDir.empty() ||
                        !options.exportRdml.empty();
  return provenance;
}

RunResult runResult(const analysis::RunAnalysis& analysis, const OutputPlan& plan,
                    std::size_t index) {
  RunResult r;
  r.record = analysis.record;
  r.messages = analysis.messages;
  // A run that did not load is returned before plan.names is read. For the others, index must lie
  // within plan.names when a folder is set.
  if (!r.ok()) return r;
  if (plan.exportDir) {
    for (const ExportFailure& failure :
         exportRun(*plan.exportDir, plan.names[index], analysis, r.messages)) {
      reportWriteFailure(failure.file, failure.reason);
      // The loop goes on after a failure, so each file that could not be written is named on
      // standard error.
      r.written = false;
    }
  }
  if (plan.reportDir && plan.drawReport) {
    const std::string name = plan.names[index] + ".pdf";
    // A report folder that is not usable is turned into a write result carrying the folder's
    // error, so both kinds of failure take the same path below.
    const files::WriteResult result =
        plan.reportDir->ok() ? plan.drawReport(makeReportContent(analysis, plan.freshStartText),
                                               *plan.reportDir, name)
                             : files::WriteResult{plan.reportDir->error()};
    if (!result.ok()) {
      const std::filesystem::path file = plan.reportDir->path() / name;
      r.messages.push_back(text::error("Could not write the report file " + file.string()));
      reportWriteFailure(file, result.error);
      r.written = false;
    }
  }
  return r;
}

ProgressLine::ProgressLine(std::size_t total) : active_(total > 1 && isatty(STDERR_FILENO) != 0) {}

ProgressLine::~ProgressLine() {
  // Goes back to the start of the line and erases it, so whatever is printed next does not follow
  // leftover progress text.
  if (active_) std::cerr << "\r\033[K" << std::flush;
}

// index is printed as given, so callers count from 1 to get "run 1 of 3". Erasing first keeps the
// tail of a longer earlier name from showing.
void ProgressLine::show(std::size_t index, std::size_t total, const std::string& what) {
  if (active_)
    std::cerr << "\r\033[KAnalysing run " << index << " of " << total << ": " << what << std::flush;
}

} // namespace quelt::app
