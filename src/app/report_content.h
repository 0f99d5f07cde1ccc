#pragma once

// What the PDF report of a run shows beside the graphs, gathered by the core, and the drawing
// hook the window program provides (the command-line program links no drawing).

#include "analysis/result_record.h"
#include "analysis/run_analysis.h"
#include "app/settings_changes.h"
#include "files/atomic_file.h"
#include "files/folder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quelt::app {

using analysis::ChannelRecord;
using analysis::concentrationFor;
using analysis::ConcentrationRecord;
using analysis::ResultRecord;

struct ReportContent {
  ResultRecord record;
  // The analysis the graphs are drawn from; none for the window's own report, whose graphs are
  // the window's.
  std::shared_ptr<const analysis::RunAnalysis> analysis;
  // The run file's name without its folder; for an RDML reaction ", well <well>" follows.
  std::string runName;
  std::string created;                        // local date and time, "2024-05-31 14:02:11 +0200"
  std::vector<SettingChange> settingsChanges; // the settings that differ from a fresh start
};

// The local date and time now, as reports give it: "2024-05-31 14:02:11 +0200".
std::string localTimeNow();

// The content of the report of the run just analysed, made now. `freshStart` is the settings
// file a fresh start saves.
ReportContent makeReportContent(const ResultRecord& record, const std::string& freshStart);
ReportContent makeReportContent(const analysis::RunAnalysis& analysis,
                                const std::string& freshStart);

// Draws the report of the run just analysed (its graphs as the window shows them) into the file
// `fileName` right inside `folder`, whole or not at all.
using ReportDrawer = std::function<files::WriteResult(
    const ReportContent& content, const files::Folder& folder, const std::string& fileName)>;

} // namespace quelt::app
