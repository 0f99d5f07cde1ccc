/*
 * Collects what a report shows beside its graphs: the record, the run's name, the time, and the
 * settings changed from a fresh start.
 */
#include "app/report_content.h"

#include <ctime>
#include <filesystem>

namespace quelt::app {

std::string localTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[64] = "";
  // If the time cannot be converted, the text stays empty.
  if (localtime_r(&now, &local) != nullptr)
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
  return text;
}

ReportContent makeReportContent(const ResultRecord& record, const std::string& freshStart) {
  ReportContent content;
  content.record = record;
  content.runName = std::filesystem::path(record.file).filename().string();
  if (record.origin) content.runName += ", well " + record.origin->well;
  content.created = localTimeNow();
  content.settingsChanges = settingsChanges(freshStart, record.settingsText);
  return content;
}

ReportContent makeReportContent(const analysis::RunAnalysis& analysis,
                                const std::string& freshStart) {
  ReportContent content = makeReportContent(analysis.record, freshStart);
  // The analysis is copied, so the content stays valid after the caller's own is changed or gone.
  content.analysis = std::make_shared<const analysis::RunAnalysis>(analysis);
  return content;
}

} // namespace quelt::app
