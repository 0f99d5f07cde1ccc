/*
 * Collects the content of a plate's report into one value that the drawer can use without the
 * command line or the settings at hand. The summary is copied in, the input files are read again
 * for their digests, and the settings are reduced to a digest and a list of changes.
 */
#include "app/plate_report_content.h"

#include "analysis/provenance.h"
#include "app/report_content.h"
#include "import/plate_files.h"
#include "settings/setting.h"

namespace quelt::app {

namespace {

std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

// For x.rdml with targets A and B and run r1 this gives "x.rdml, targets 'A', 'B', run 'r1'".
std::string sourceText(const CommandLineOptions& options) {
  if (options.rdmlFile.empty()) return options.files.front() + " with " + options.layoutFile;
  std::string targets;
  for (std::size_t i = 0; i < options.targets.size(); ++i)
    targets += (i == 0 ? "" : ", ") + quoted(options.targets[i]);
  std::string text =
      options.rdmlFile + (options.targets.size() == 1 ? ", target " : ", targets ") + targets;
  for (const std::string& run : options.runs)
    text += ", run " + quoted(run);
  return text;
}

} // namespace

PlateReportContent makePlateReportContent(const plate::PlateSummary& summary,
                                          const CommandLineOptions& options,
                                          const analysis::Settings& settings,
                                          const std::string& freshStart) {
  PlateReportContent content;
  content.summary = summary;
  const std::vector<std::string> names =
      options.rdmlFile.empty() ? std::vector<std::string>{options.files.front(), options.layoutFile}
                               : std::vector<std::string>{options.rdmlFile};
  // Hashes the file as it is on disk now, not the bytes the analysis read.
  for (const std::string& name : names)
    content.files.push_back({name, analysis::fileSha256Hex(name, importing::kMaxPlateFileBytes)});
  content.source = sourceText(options);
  const settings::SettingValues& values = settings.values;
  // A negative index means nothing is selected; the label then stays empty.
  if (const int item = values.selected(settings::Setting::SearchType); item >= 0)
    content.searchMethod =
        values.items(settings::Setting::SearchType)[static_cast<std::size_t>(item)].label;
  content.version = analysis::buildVersion();
  content.created = localTimeNow();
  // Digest and change list share this one text, so they describe the same settings.
  const std::string settingsText = analysis::settingsText(settings);
  content.settingsDigest = analysis::sha256Hex(settingsText);
  content.settingsChanges = settingsChanges(freshStart, settingsText);
  content.excluded = options.exclude;
  return content;
}

} // namespace quelt::app
