#pragma once

// What the PDF report of a run shows beside the graphs, gathered by the core, and the drawing
// hook the window program provides (the command-line program links no drawing).

#include "app/result_record.h"
#include "app/settings_changes.h"
#include "files/atomic_file.h"
#include "files/folder.h"

#include <functional>
#include <string>
#include <vector>

namespace quelt::app {

struct ReportContent {
  ResultRecord record;
  std::string runName;                        // the run file's name without its folder
  std::string created;                        // local date and time, "2024-05-31 14:02:11 +0200"
  std::vector<SettingChange> settingsChanges; // the settings that differ from a fresh start
};

// The content of the report of the run just analysed, made now.
ReportContent makeReportContent(const ResultRecord& record);

// Draws the report of the run just analysed (its graphs as the window shows them) into the file
// `fileName` right inside `folder`, whole or not at all.
using ReportDrawer = std::function<files::WriteResult(
    const ReportContent& content, const files::Folder& folder, const std::string& fileName)>;

} // namespace quelt::app
