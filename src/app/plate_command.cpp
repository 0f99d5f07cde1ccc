/*
 * Carries one plate from the command line to an exit status. The steps that can stop the command
 * early hand back either a value or a status, and runPlate returns that status at once, so the
 * order of its checks decides which message the user sees. After the analysis nothing stops early:
 * the summary is printed, the requested files are written one after another, and a failure among
 * them is remembered in a flag until the end. The wells and the single summary made from them feed
 * the printed output and the files alike.
 */
#include "app/plate_command.h"

#include "analysis/plate_analysis.h"
#include "analysis/plate_settings.h"
#include "analysis/plate_thresholds.h"
#include "app/batch_session.h"
#include "app/cli_report.h"
#include "app/cli_settings.h"
#include "app/output_guard.h"
#include "app/plate_rdml_output.h"
#include "app/plate_report_content.h"
#include "app/plate_table_output.h"
#include "files/atomic_file.h"
#include "files/folder.h"
#include "import/plate_files.h"
#include "import/plate_from_rdml.h"
#include "import/rdml_reader.h"
#include "plate/plate_output.h"
#include "plate/plate_summary.h"
#include "text/message_detail.h"
#include "text/utf8_text.h"

#include <iostream>
#include <optional>

namespace quelt::app {

namespace {

using text::printable;
namespace rdml = importing::rdml;

// A plate and, when it came from an RDML file, the document, for writing the results back.
struct PlateSource {
  plate::Plate plate;
  std::optional<rdml::Document> document;
};

// The plate the options name, or the exit status after its message: an unreadable or malformed
// file is 1, a target or run the RDML file does not hold is a usage error.
std::variant<PlateSource, int> readPlate(const CommandLineOptions& options) {
  // An empty RDML name selects the table and layout pair. At least one file name must be present
  // then, because front() on an empty vector is undefined.
  if (options.rdmlFile.empty()) {
    auto read = importing::readPlateFiles(options.files.front(), options.layoutFile);
    if (auto* problem = std::get_if<plate::Problem>(&read)) {
      std::cerr << "Error: " << printable(problem->text) << '\n';
      return 1;
    }
    // The empty document later makes runPlate pass a null source to writePlateRdml, which then
    // builds a new document from the plate.
    return PlateSource{std::move(std::get<plate::Plate>(read)), std::nullopt};
  }
  auto document = rdml::readFile(options.rdmlFile);
  if (auto* problem = std::get_if<rdml::Problem>(&document)) {
    std::cerr << "Error: " << printable(options.rdmlFile) << ": " << printable(problem->text)
              << '\n';
    return 1;
  }
  // A reference into the variant, not a copy, so the move in the last line empties `document`
  // itself. plateOf has to run before that move.
  rdml::Document& read = std::get<rdml::Document>(document);
  auto plate = rdml::plateOf(read, {options.targets, options.runs});
  if (auto* problem = std::get_if<plate::Problem>(&plate)) return usage(problem->text);
  // The plate holds copies of what it takes: the document can move on.
  return PlateSource{std::move(std::get<plate::Plate>(plate)), std::move(read)};
}

// Columns left out of the layout are no error: the command goes on without them. One name reads
// "its column ... is", two read "their columns ... are".
void warnUndescribed(const plate::Plate& plate, const CommandLineOptions& options) {
  if (plate.undescribed.empty()) return;
  std::cerr << "Warning: " << printable(options.layoutFile) << " does not list "
            << printable(text::listOfNames(plate.undescribed)) << "; "
            << (plate.undescribed.size() == 1 ? "its column" : "their columns") << " in "
            << printable(options.files.front()) << " "
            << (plate.undescribed.size() == 1 ? "is" : "are") << " not part of the plate\n";
}

// A well to exclude that the plate does not have is a usage error, found before any analysis.
std::optional<int> checkExclusions(const plate::Plate& plate, const plate::PlateOptions& options) {
  // A trial summary over wells that are described but not analysed, with the same axis unit and
  // options as the real one. Its figures are thrown away; what counts is whether summarizePlate
  // returns a problem.
  std::vector<plate::WellResult> described;
  for (const plate::Well& well : plate.wells)
    described.push_back(plate::describedWell(well));
  const auto checked =
      plate::summarizePlate(std::move(described), plate::ttpUnitOf(plate.axis), options);
  if (const auto* problem = std::get_if<plate::Problem>(&checked)) return usage(problem->text);
  return std::nullopt;
}

// Each well's messages on standard error, named by its well and target.
void printWellMessages(const std::vector<analysis::WellAnalysis>& wells) {
  for (const analysis::WellAnalysis& w : wells)
    for (const text::Message& m : w.messages)
      std::cerr << printable(w.result.well + " (" + w.result.target + "): " + messageLine(m))
                << '\n';
}

bool exportPlate(const plate::PlateSummary& summary, const std::string& dir) {
  const files::Folder folder = files::Folder::create(dir);
  // Without the folder none of the tables can be written, so one message stands for them.
  if (!folder.ok()) {
    reportWriteFailure(dir, folder.error());
    return false;
  }
  // The four texts are built in memory before the first file is opened for writing.
  const std::pair<const char*, std::string> outputs[] = {{"wells.csv", plate::wellsCsv(summary)},
                                                         {"curves.csv", plate::curvesCsv(summary)},
                                                         {"groups.csv", plate::groupsCsv(summary)},
                                                         {"plate.json", plate::plateJson(summary)}};
  // A failed table is reported and the loop goes on, so one bad file does not cost the user the
  // others. The result is true when all four were written.
  bool written = true;
  for (const auto& [name, bytes] : outputs) {
    const files::WriteResult result = files::writeWholeFile(folder, name, bytes);
    if (!result.ok()) {
      reportWriteFailure(folder.path() / name, result.error);
      written = false;
    }
  }
  return written;
}

bool drawReport(const plate::PlateSummary& summary, const CommandLineOptions& options,
                const CommandSettings& command, const CommandLineServices& services) {
  // The drawer must be set here, which runPlate has checked for any non-empty report name.
  const files::WriteResult result = services.drawPlateReport(
      makePlateReportContent(summary, options, command.settings, command.freshStartText),
      options.reportFile);
  if (!result.ok()) reportWriteFailure(options.reportFile, result.error);
  return result.ok();
}

} // namespace

int runPlate(const CommandLineOptions& options, const CommandLineServices& services) {
  // Tested before the plate is read, so a long analysis does not end with a report that cannot be
  // drawn.
  if (!options.reportFile.empty() && !services.drawPlateReport)
    return usage("reports are drawn by the window program, which this build leaves out");
  // Has to come before the first write: a refusal here leaves the files on disk as they were.
  if (auto status = refuseOutputsOnInputs(options)) return *status;
  auto read = readPlate(options);
  if (const int* status = std::get_if<int>(&read)) return *status;
  // `source` and `plate` refer into `read`, which therefore must stay unmoved until the RDML
  // output has been written.
  const PlateSource& source = std::get<PlateSource>(read);
  const plate::Plate& plate = source.plate;
  warnUndescribed(plate, options);
  const plate::PlateOptions plateOptions{options.exclude};
  if (const auto status = checkExclusions(plate, plateOptions)) return *status;

  // The start and fixed values are taken from this plate, so the settings can be made up only
  // after it has been read.
  auto started = commandSettings(
      options, {analysis::plateStartValues(plate), analysis::plateFixedValues(plate)});
  if (const int* status = std::get_if<int>(&started)) return *status;
  const CommandSettings& command = std::get<CommandSettings>(started);

  // The thresholds are a second pass over the finished analyses, and the excluded names go with
  // them. Messages and summary use the wells as this pass leaves them.
  const std::vector<analysis::WellAnalysis> wells = analysis::withPlateThresholds(
      analysis::analyzeWells(plate, command.settings), plateOptions.exclude);
  printWellMessages(wells);
  auto summarized = plate::summarizePlate(analysis::wellResults(wells),
                                          plate::ttpUnitOf(plate.axis), plateOptions);
  // std::get would throw on a problem. checkExclusions has already put the same plate's wells
  // through summarizePlate with these options and left on one.
  const auto& summary = std::get<plate::PlateSummary>(summarized);
  if (options.json)
    std::cout << plate::plateJson(summary) << std::flush;
  else
    printPlate(summary, std::cout);

  bool written = true;
  // The call stands to the left of && so that it runs whatever happened before. With `written`
  // first, one failed output would skip the next.
  if (!options.exportDir.empty()) written = exportPlate(summary, options.exportDir) && written;
  if (!options.reportFile.empty())
    written = drawReport(summary, options, command, services) && written;
  if (!options.exportRdml.empty())
    written = writePlateRdml(plate, source.document ? &*source.document : nullptr, summary,
                             options.files.empty() ? "" : options.files.front(), command.settings,
                             options.exportRdml) &&
              written;
  // Looked at last, so a well that failed to load still leaves the plate printed and exported, but
  // turns the status into 1.
  for (const analysis::WellAnalysis& w : wells)
    if (!w.loaded) return 1;
  return written ? 0 : 1;
}

} // namespace quelt::app
