#include "app/rdml_commands.h"

#include "app/batch_session.h"
#include "app/cli_export.h"
#include "app/output_guard.h"
#include "app/rdml_output.h"
#include "app/rdml_report.h"
#include "app/utf8_text.h"
#include "import/rdml_calibration.h"
#include "import/rdml_loader.h"
#include "import/rdml_reader.h"
#include "import/rdml_selection.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"

#include <filesystem>
#include <iostream>

namespace quelt::app {

namespace {

namespace MP = panel::MainPanel;
namespace fs = std::filesystem;
namespace rdml = importing::rdml;

// The document, or the message why it cannot be read (exit status 1).
std::optional<rdml::Document> readDocument(const std::string& path) {
  auto read = rdml::readFile(path);
  if (auto* problem = std::get_if<rdml::Problem>(&read)) {
    std::cerr << "Error: " << printable(path) << ": " << printable(problem->text) << '\n';
    return std::nullopt;
  }
  return std::move(std::get<rdml::Document>(read));
}

rdml::SelectionRequest requestOf(const CommandLineOptions& options) {
  return {options.targetA, options.targetB, options.runs, options.reactions};
}

// The reactions the options choose, after checking that the column format can take them; a
// usage error's exit status when it cannot, or when the file cannot meet the choice.
std::variant<rdml::Selection, int> choose(const rdml::Document& document,
                                          const CommandLineOptions& options) {
  if (const auto problem = importing::formatFitsReactions(!options.targetB.empty()))
    return usage(problem->text);
  auto selection = rdml::selectReactions(document, requestOf(options));
  if (auto* problem = std::get_if<rdml::Problem>(&selection)) return usage(problem->text);
  return std::get<rdml::Selection>(selection);
}

// The export folder of each reaction: the file's name, "_" and the reaction's well.
std::vector<std::string> exportNames(const CommandLineOptions& options,
                                     const rdml::Selection& selection) {
  std::vector<std::string> names;
  for (const rdml::ChosenReaction& chosen : selection.reactions)
    names.push_back(fs::path(options.rdmlFile).stem().string() + "_" + chosen.reaction->well +
                    ".rdml");
  return exportFolderNames(names);
}

ReactionResult analyzeReaction(BatchSession& session, const CommandLineOptions& options,
                               const rdml::Document& document, const rdml::ChosenReaction& chosen,
                               const OutputPlan& plan, std::size_t index) {
  const rdml::Reaction& reaction = *chosen.reaction;
  ReactionResult r;
  r.reaction = reaction.id;
  r.well = reaction.well;
  r.sample = reaction.sample;
  const rdml::Sample* sample = document.sample(reaction.sample);
  r.sampleType = sample ? sample->typeFor(options.targetA) : "unkn";
  if (sample)
    if (const auto quantity = sample->quantityFor(options.targetA)) r.quantity = quantity->value;
  const bool loaded =
      importing::loadReaction(options.rdmlFile, chosen, options.targetA, options.targetB) == 0;
  recordRun(r.run, options.rdmlFile, loaded);
  writeRunOutputs(r.run, plan, index);
  r.run.messages = session.takeMessages();
  return r;
}

} // namespace

int listRdml(const CommandLineOptions& options) {
  const std::optional<rdml::Document> document = readDocument(options.files.front());
  if (!document) return 1;
  if (options.json)
    printReactionsJson(*document, std::cout);
  else
    printReactionsTable(*document, std::cout);
  return 0;
}

int analyzeRdml(const CommandLineOptions& options, const CommandLineServices& services) {
  BatchSession session(options, services.makeDialogs);
  if (auto status = session.start()) return *status;
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
  const std::optional<rdml::Document> document = readDocument(options.rdmlFile);
  if (!document) return 1;
  const auto chosen = choose(*document, options);
  if (const int* status = std::get_if<int>(&chosen)) return *status;
  const rdml::Selection& selection = std::get<rdml::Selection>(chosen);

  std::vector<std::string> names = exportNames(options, selection);
  if (auto status = refuseOutputsOnInputs(options, names)) return *status;
  const OutputPlan plan = outputPlan(options, std::move(names), services.drawReport);
  RdmlOutput rdmlOutput(options.exportRdml);
  std::vector<ReactionResult> results;
  {
    ProgressLine progress(selection.reactions.size());
    for (std::size_t i = 0; i < selection.reactions.size(); ++i) {
      progress.show(i + 1, selection.reactions.size(),
                    "reaction " + selection.reactions[i].reaction->id);
      results.push_back(
          analyzeReaction(session, options, *document, selection.reactions[i], plan, i));
      const RunResult& r = results.back().run;
      rdmlOutput.addReaction(*document, selection, selection.reactions[i], options.targetA,
                             options.targetB, r.ok(), r.record.channels[0].ttp,
                             r.record.channels[1].ttp);
      if (options.json) std::cout << reactionJson(results.back()) << std::endl;
    }
  }
  if (!options.json) printReactionResults(results, std::cout, std::cerr);
  const bool rdmlWritten = rdmlOutput.write();
  for (const ReactionResult& r : results)
    if (!r.run.ok() || !r.run.written) return 1;
  return rdmlWritten ? 0 : 1;
}

int calibrateRdml(const CommandLineOptions& options, const CommandLineServices& services) {
  if (auto status = refuseOutputsOnInputs(options)) return *status;
  BatchSession session(options, services.makeDialogs);
  if (auto status = session.start()) return *status;
  const std::optional<rdml::Document> document = readDocument(options.rdmlFile);
  if (!document) return 1;
  const auto chosen = choose(*document, options);
  if (const int* status = std::get_if<int>(&chosen)) return *status;
  const rdml::Selection& selection = std::get<rdml::Selection>(chosen);
  auto standards = importing::standardsOf(*document, selection, options.targetA);
  if (auto* problem = std::get_if<rdml::Problem>(&standards)) return usage(problem->text);
  auto& results = std::get<std::vector<importing::StandardResult>>(standards);

  importing::calibrateFromStandards(options.rdmlFile, selection, options.targetA, options.targetB,
                                    results);
  bool saved = true;
  const CalibrationResult c = calibrationOutcome(session, options, options.rdmlFile, true, saved);
  if (options.json) {
    std::cout << standardsCalibrationJson(c, results) << std::endl;
  } else {
    printStandards(results, std::cout);
    printCalibration(c, std::cout, std::cerr);
  }
  return c.ok && saved ? 0 : 1;
}

} // namespace quelt::app
