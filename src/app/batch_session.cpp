#include "app/batch_session.h"

#include "app/cli_export.h"
#include "app/cli_report.h"
#include "app/control_assignment.h"
#include "app/report_content.h"
#include "app/settings_file.h"
#include "app/startup.h"
#include "text/utf8_text.h"
#include "app/view_mode.h"
#include "data/data_store.h"
#include "import/column_format.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "quant/calibration_model.h"
#include "quant/current_calibration.h"

#include <cmath>
#include <iostream>
#include <unistd.h>

namespace quelt::app {

using text::printable;

namespace {

namespace MP = panel::MainPanel;

} // namespace

int usage(const std::string& reason) {
  std::cerr << "quelt-analysis: " << printable(reason) << " (see 'quelt-analysis --help')\n";
  return 2;
}

void reportWriteFailure(const std::filesystem::path& file, const std::string& reason) {
  std::cerr << "quelt-analysis: cannot write '" << printable(file.string()) << "': " << reason
            << '\n';
}

BatchSession::~BatchSession() {
  shutDown();
}

std::optional<int> BatchSession::start() {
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
    importing::Init(0, 0, panel::Event::Commit, nullptr, 0, 0);
    quant::CalibrationTable(0, 0, panel::Event::Commit, nullptr, 0, 0);
  }
  flushMessagesToStderr();
  return std::nullopt;
}

std::vector<panel::ScriptedDialogs::Message> BatchSession::takeMessages() {
  auto messages = dialogs_->messages();
  dialogs_->clear();
  return messages;
}

void BatchSession::flushMessagesToStderr() {
  for (const auto& m : takeMessages())
    std::cerr << printable(messageLine(m)) << '\n';
}

std::optional<int> BatchSession::loadSettings(const std::string& path) {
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

void recordRun(RunResult& r, const std::string& file, bool loaded) {
  // As the Estimate button would; the record makes the same estimate itself.
  quant::Estimate(panel::mainpanel, MP::Estimate, panel::Event::Commit, nullptr, 0, 0);
  r.record = makeResultRecord(file, loaded);
}

CalibrationResult calibrationOutcome(BatchSession& session, const CommandLineOptions& options,
                                     const std::string& source, bool ran, bool& saved) {
  CalibrationResult c;
  c.sequence = source;
  for (int row = 1; row <= 6; ++row)
    c.table.emplace_back(panel::cellValue(panel::mainpanel, MP::CalibrationTable, 1, row),
                         panel::cellValue(panel::mainpanel, MP::CalibrationTable, 2, row));
  c.calibration = quant::currentCalibration();
  c.messages = session.takeMessages();
  // A refused fit leaves the model as it was, which is then no fit of the new table.
  c.ok = ran && c.calibration.fitted();
  // A failed calibration has cleared the table: saving it would replace the settings the file
  // holds with a calibration that is not there.
  saved = true;
  if (!options.saveSettings.empty() && !c.ok) {
    c.messages.push_back({"Error", "Settings not saved: no calibration model was fitted"});
  } else if (!options.saveSettings.empty()) {
    const files::WriteResult result = saveSettingsTo(options.saveSettings);
    for (const auto& m : session.takeMessages())
      if (m.text != kSettingsSaved) c.messages.push_back(m);
    if (!result.ok()) reportWriteFailure(options.saveSettings, result.error);
    saved = result.ok();
  }
  return c;
}

OutputPlan outputPlan(const CommandLineOptions& options, std::vector<std::string> names,
                      const ReportDrawer& drawReport) {
  OutputPlan plan;
  if (!options.exportDir.empty()) plan.exportDir = files::Folder::create(options.exportDir);
  if (!options.reportDir.empty()) plan.reportDir = files::Folder::create(options.reportDir);
  plan.names = std::move(names);
  plan.drawReport = drawReport;
  return plan;
}

void writeRunOutputs(RunResult& r, const OutputPlan& plan, std::size_t index) {
  if (!r.ok()) return;
  if (plan.exportDir) {
    for (const ExportFailure& failure : exportRun(*plan.exportDir, plan.names[index], r.record)) {
      reportWriteFailure(failure.file, failure.reason);
      r.written = false;
    }
  }
  if (plan.reportDir && plan.drawReport) {
    const std::string name = plan.names[index] + ".pdf";
    const files::WriteResult result =
        plan.reportDir->ok() ? plan.drawReport(makeReportContent(r.record), *plan.reportDir, name)
                             : files::WriteResult{plan.reportDir->error()};
    if (!result.ok()) {
      const std::filesystem::path file = plan.reportDir->path() / name;
      panel::messagePopup("Error", "Could not write the report file " + file.string());
      reportWriteFailure(file, result.error);
      r.written = false;
    }
  }
}

ProgressLine::ProgressLine(std::size_t total) : active_(total > 1 && isatty(STDERR_FILENO) != 0) {}

ProgressLine::~ProgressLine() {
  if (active_) std::cerr << "\r\033[K" << std::flush;
}

void ProgressLine::show(std::size_t index, std::size_t total, const std::string& what) {
  if (active_)
    std::cerr << "\r\033[KAnalysing run " << index << " of " << total << ": " << what << std::flush;
}

} // namespace quelt::app
