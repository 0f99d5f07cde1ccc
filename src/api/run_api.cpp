/*
 * Reads runs from run files or RDML reactions, analyses them, and gives views of the numbers at
 * each stage. A Run shares its immutable readings and an Analysis shares its immutable stages, so
 * copies of either are cheap. Reading problems arrive as values or messages and leave as thrown
 * Errors. analyze passes the reading's messages into the analysis, and the Result is then made by
 * resultOf.
 */
#include "api/api_values.h"

#include "import/rdml_reader.h"
#include "import/rdml_selection.h"

#include <variant>

namespace quelt {

namespace {

namespace rdml = importing::rdml;

// The first error among the messages, as the program would show it.
std::string firstError(const text::Messages& messages) {
  for (const text::Message& m : messages)
    if (m.title != "Warning") return m.detail.empty() ? m.text : m.text + ": " + m.detail;
  // With warnings alone, the text of the first one stands in, so an Error still says something.
  return messages.empty() ? std::string("the run could not be read") : messages.front().text;
}

rdml::Document documentOf(const std::string& rdmlPath) {
  auto read = rdml::readFile(rdmlPath);
  if (auto* problem = std::get_if<rdml::Problem>(&read))
    throw Error(rdmlPath + ": " + problem->text);
  // The move takes the document out of the local variant instead of copying it.
  return std::move(std::get<rdml::Document>(read));
}

const data::Block* blockOf(const analysis::RunAnalysis& a, Stage stage) {
  switch (stage) {
  case Stage::Loaded:
    return &a.loaded;
  case Stage::Filtered:
    return &a.filtered;
  case Stage::Cropped:
    return &a.cropped;
  case Stage::Decimated:
    return &a.decimated;
  case Stage::Differentiated:
    return &a.differentiated;
  case Stage::Normalised:
    return &a.normalised;
  case Stage::Relative:
    return &a.relative;
  }
  // Reached only for a Stage value that is none of the cases above, such as one cast from an
  // integer; time and series then give an empty span.
  return nullptr;
}

} // namespace

Run::Run(std::shared_ptr<const Readings> readings) : readings_(std::move(readings)) {}

Run Run::fromFile(const std::string& runPath, const Settings& settings,
                  const std::string& negativePath) {
  importing::RunReading reading =
      analysis::readRunFile(runPath, negativePath, settings.values().checked());
  // Having no run is what makes a reading fail. Messages beside a run that was read are kept in
  // Readings, from where analyze hands them on.
  if (!reading.run) throw Error(firstError(reading.messages));
  return Run(std::make_shared<const Readings>(
      Readings{std::move(*reading.run), std::move(reading.messages)}));
}

Run Run::fromRdml(const std::string& rdmlPath, const std::string& reaction,
                  const std::string& targetA, const std::string& targetB, const Settings& settings,
                  const std::string& run) {
  const rdml::Document document = documentOf(rdmlPath);
  rdml::SelectionRequest request{targetA, targetB, {}, {reaction}};
  // An empty run name adds no restriction, so the request goes out with an empty run list.
  if (!run.empty()) request.runs.push_back(run);
  auto selection = rdml::selectReactions(document, request);
  if (auto* problem = std::get_if<rdml::Problem>(&selection)) throw Error(problem->text);
  // This is a reference into selection, which therefore has to stay alive until the reading below
  // is done. front() relies on a successful selection holding at least one reaction.
  const rdml::Selection& chosen = std::get<rdml::Selection>(selection);
  importing::ReactionReading reading = analysis::readReactionRun(
      rdmlPath, chosen.reactions.front(), targetA, targetB, settings.values().checked());
  if (!reading.run) throw Error(firstError(reading.messages));
  return Run(std::make_shared<const Readings>(
      Readings{std::move(*reading.run), std::move(reading.messages)}));
}

std::vector<std::string> Run::rdmlReactions(const std::string& rdmlPath,
                                            const std::string& targetA) {
  const rdml::Document document = documentOf(rdmlPath);
  auto selection = rdml::selectReactions(document, {targetA, "", {}, {}});
  if (auto* problem = std::get_if<rdml::Problem>(&selection)) throw Error(problem->text);
  std::vector<std::string> ids;
  // The ids are copied into strings because the document ends with this function.
  for (const rdml::ChosenReaction& chosen : std::get<rdml::Selection>(selection).reactions)
    ids.push_back(chosen.reaction->id);
  return ids;
}

const std::string& Run::name() const {
  return readings_->run.name;
}

std::span<const double> Run::times(int channel) const {
  // A channel outside 0 to kChannels - 1 gives an empty span instead of an error. A span does not
  // own its numbers, so keep the Run while using it.
  return channel >= 0 && channel < data::kChannels ? readings_->run.times(channel)
                                                   : std::span<const double>();
}

std::span<const double> Run::values(int channel) const {
  return channel >= 0 && channel < data::kChannels ? readings_->run.values(channel)
                                                   : std::span<const double>();
}

Analysis::Analysis(Result result, std::shared_ptr<const Stages> stages)
    : result_(std::move(result)), stages_(std::move(stages)) {}

std::span<const double> Analysis::time(Stage stage) const {
  const data::Block* block = blockOf(stages_->analysis, stage);
  return block ? std::span<const double>(block->time) : std::span<const double>();
}

std::span<const double> Analysis::series(Stage stage, Series series) const {
  const data::Block* block = blockOf(stages_->analysis, stage);
  const int k = static_cast<int>(series);
  // The range check covers Series values cast from an integer, which would otherwise reach
  // seriesRow as a bad row number.
  if (!block || k < 0 || k >= data::kSeries) return {};
  return block->seriesRow(k);
}

Analysis analyze(const Run& run, const Settings& settings) {
  auto stages = std::make_shared<Analysis::Stages>(Analysis::Stages{analysis::analyzeRun(
      run.readings().run, run.readings().messages, settings.values().checked())});
  // The result is built before stages is moved into the Analysis; after the move the pointer would
  // be empty.
  Result result = resultOf(stages->analysis.record, stages->analysis.messages);
  return Analysis(std::move(result), std::move(stages));
}

} // namespace quelt
