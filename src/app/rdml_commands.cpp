/*
 * Carries out the command line's RDML work: listing a file's reactions, analysing chosen ones, and
 * calibrating from the standards among them. Analysis and calibration take the same path: settings
 * from the options, the document read, the choice checked against it, then the work itself, and a
 * step that fails ends the command with its exit status. A selection reaches its reactions through
 * pointers, so each command keeps the document in a local for as long as the selection is in use.
 */
#include "app/rdml_commands.h"

#include "analysis/calibration_run.h"
#include "analysis/provenance.h"
#include "analysis/reaction_origin.h"
#include "analysis/run_analysis.h"
#include "app/batch_session.h"
#include "app/cli_export.h"
#include "app/cli_settings.h"
#include "app/ordered_jobs.h"
#include "app/output_guard.h"
#include "app/rdml_output.h"
#include "app/rdml_report.h"
#include "import/rdml_calibration.h"
#include "import/rdml_reader.h"
#include "import/rdml_selection.h"
#include "import/reaction_reading.h"
#include "import/run_file_reader.h"
#include "text/utf8_text.h"

#include <filesystem>
#include <iostream>

namespace quelt::app {

using text::printable;

namespace {

namespace fs = std::filesystem;
namespace rdml = importing::rdml;

// The document, or the message why it cannot be read (exit status 1).
std::optional<rdml::Document> readDocument(const std::string& path) {
  auto read = rdml::readFile(path);
  if (auto* problem = std::get_if<rdml::Problem>(&read)) {
    std::cerr << "Error: " << printable(path) << ": " << printable(problem->text) << '\n';
    return std::nullopt;
  }
  // Moved out of the variant, since returning the plain reference would copy the whole document
  // into the optional.
  return std::move(std::get<rdml::Document>(read));
}

rdml::SelectionRequest requestOf(const CommandLineOptions& options) {
  return {options.targetA, options.targetB, options.runs, options.reactions};
}

// The reactions the options choose, after checking that the column format can take them; a
// usage error's exit status when it cannot, or when the file cannot meet the choice.
std::variant<rdml::Selection, int> choose(const rdml::Document& document,
                                          const CommandLineOptions& options,
                                          const analysis::Settings& settings) {
  // The column format is checked first, as that needs only the settings and whether a second
  // target was named. A mismatch is reported without searching the document.
  if (const auto problem = importing::formatFitsReactions(settings.map, !options.targetB.empty()))
    return usage(problem->text);
  auto selection = rdml::selectReactions(document, requestOf(options));
  if (auto* problem = std::get_if<rdml::Problem>(&selection)) return usage(problem->text);
  return std::get<rdml::Selection>(selection);
}

// The export folder of each reaction: the file's name, "_" and the reaction's well.
std::vector<std::string> exportNames(const CommandLineOptions& options,
                                     const rdml::Selection& selection) {
  std::vector<std::string> names;
  // One name is made per chosen reaction, in the order of the selection; analyzeRdml later passes
  // the same index to runResult along with the plan.
  for (const rdml::ChosenReaction& chosen : selection.reactions)
    names.push_back(reactionOutputName(options.rdmlFile, chosen.reaction->well) + ".rdml");
  return exportFolderNames(names);
}

// Joins what the file says of a reaction with what its analysis gave. Type and quantity are looked
// up for target A alone, even when a target B was chosen. The index is the reaction's place in the
// selection.
ReactionResult reactionResult(const CommandLineOptions& options, const rdml::SampleIndex& samples,
                              const rdml::ChosenReaction& chosen,
                              const analysis::RunAnalysis& analysis, const OutputPlan& plan,
                              std::size_t index) {
  const rdml::Reaction& reaction = *chosen.reaction;
  ReactionResult r;
  r.reaction = reaction.id;
  r.well = reaction.well;
  r.sample = reaction.sample;
  const rdml::Sample* sample = samples.find(reaction.sample);
  // A reaction whose sample the document does not hold counts as "unkn", as in the listing, and
  // its quantity stays empty.
  r.sampleType = sample ? sample->typeFor(options.targetA) : "unkn";
  if (sample)
    if (const auto quantity = sample->quantityFor(options.targetA)) r.quantity = quantity->value;
  r.run = runResult(analysis, plan, index);
  return r;
}

} // namespace

// Takes its file from options.files, where the other commands use options.rdmlFile; front() needs
// at least one entry there.
int listRdml(const CommandLineOptions& options) {
  const std::optional<rdml::Document> document = readDocument(options.files.front());
  if (!document) return 1;
  if (options.json)
    printReactionsJson(*document, std::cout);
  else
    printReactionsTable(*document, std::cout);
  return 0;
}

// Status 1 also stands for a result that was not written or an RDML export that failed, even when
// every reaction loaded.
int analyzeRdml(const CommandLineOptions& options, const CommandLineServices& services) {
  auto started = commandSettings(options);
  if (const int* status = std::get_if<int>(&started)) return *status;
  const CommandSettings& command = std::get<CommandSettings>(started);
  const analysis::Settings& settings = command.settings;
  const std::optional<rdml::Document> document = readDocument(options.rdmlFile);
  if (!document) return 1;
  const auto chosen = choose(*document, options, settings);
  if (const int* status = std::get_if<int>(&chosen)) return *status;
  const rdml::Selection& selection = std::get<rdml::Selection>(chosen);

  std::vector<std::string> names = exportNames(options, selection);
  // Checked before anything is analysed, and before outputPlan takes the names over by move.
  if (auto status = refuseOutputsOnInputs(options, names)) return *status;
  const OutputPlan plan =
      outputPlan(options, std::move(names), services.drawReport, command.freshStartText);
  // With an empty path this object gathers and writes nothing, so the calls below need no
  // condition of their own.
  RdmlOutput rdmlOutput(options.exportRdml);
  const rdml::SampleIndex samples(*document);
  // Every reaction's record names the same file: it is hashed once.
  analysis::Provenance provenance = recordedProvenance(options);
  // The file is hashed only when provenance is to be recorded.
  if (provenance.recorded) {
    provenance.hashKnown = true;
    provenance.fileHash = analysis::fileSha256Hex(options.rdmlFile, importing::kMaxRunFileBytes);
  }
  std::vector<ReactionResult> results;
  {
    // The block ends the progress line's life before the tables are printed.
    ProgressLine progress(selection.reactions.size());
    // The first function only reads what it captures, so that jobs can share it. Whatever changes
    // common state (results, rdmlOutput, the output stream) belongs in the second, which relies on
    // receiving the reactions one at a time and in order.
    inOrder<analysis::RunAnalysis>(
        selection.reactions.size(), jobsOr(options.jobs),
        [&](std::size_t i) {
          return analysis::analyzeReaction(options.rdmlFile, selection.reactions[i],
                                           options.targetA, options.targetB, settings, provenance);
        },
        [&](std::size_t i, analysis::RunAnalysis&& a) {
          const rdml::ChosenReaction& reaction = selection.reactions[i];
          progress.show(i + 1, selection.reactions.size(), "reaction " + reaction.reaction->id);
          // The origin has to be in the record before the analysis is passed on:
          // makeReportContent, for one, adds the well to the run's name only when it finds an
          // origin.
          a.record.origin = analysis::reactionOrigin(samples, selection, reaction, options.targetA,
                                                     options.targetB);
          results.push_back(reactionResult(options, samples, reaction, a, plan, i));
          rdmlOutput.addReaction(*document, selection, reaction, options.targetA, options.targetB,
                                 a);
          // Each line is flushed as its reaction finishes, while the table has to wait for all
          // rows to know its column widths.
          if (options.json) std::cout << reactionJson(results.back()) << std::endl;
        });
  }
  if (!options.json) printReactionResults(results, std::cout, std::cerr);
  // Written before the results are judged, so one failed reaction does not keep the others out of
  // the export.
  const bool rdmlWritten = rdmlOutput.write();
  for (const ReactionResult& r : results)
    if (!r.run.ok() || !r.run.written) return 1;
  return rdmlWritten ? 0 : 1;
}

// The standards are sought for target A. A selection that yields none to work with ends as a usage
// error, like a choice the file cannot meet.
int calibrateRdml(const CommandLineOptions& options, const CommandLineServices&) {
  if (auto status = refuseOutputsOnInputs(options)) return *status;
  auto started = commandSettings(options);
  if (const int* status = std::get_if<int>(&started)) return *status;
  const analysis::Settings& settings = std::get<CommandSettings>(started).settings;
  const std::optional<rdml::Document> document = readDocument(options.rdmlFile);
  if (!document) return 1;
  const auto chosen = choose(*document, options, settings);
  if (const int* status = std::get_if<int>(&chosen)) return *status;
  const rdml::Selection& selection = std::get<rdml::Selection>(chosen);
  auto standards = importing::standardsOf(*document, selection, options.targetA);
  if (auto* problem = std::get_if<rdml::Problem>(&standards)) return usage(problem->text);
  auto& results = std::get<std::vector<importing::StandardResult>>(standards);

  const analysis::Calibration calibration = analysis::calibrateFromStandards(
      options.rdmlFile, selection, options.targetA, options.targetB, results, settings);
  // Starts as true, so the exit status rests on c.ok alone unless calibrationOutcome clears it.
  bool saved = true;
  const CalibrationResult c = calibrationOutcome(calibration, options, options.rdmlFile, saved);
  if (options.json) {
    std::cout << standardsCalibrationJson(c, results) << std::endl;
  } else {
    printStandards(results, std::cout);
    printCalibration(c, std::cout, std::cerr);
  }
  return c.ok && saved ? 0 : 1;
}

} // namespace quelt::app
