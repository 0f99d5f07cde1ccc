#include "import/rdml_export.h"

#include "import/rdml_limits.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace quelt::importing {

namespace {

namespace Channel = data::Channel;

// A TTP in minutes as a count of the file's time units; the search gives none, or the time
// scale is not known: none.
std::optional<double> fileUnits(std::optional<double> ttpMinutes, double timeBase) {
  if (!ttpMinutes || !(timeBase > 0)) return std::nullopt;
  // Time units per minute first: with one minute per unit the TTP passes unchanged.
  const double units = *ttpMinutes * (60.0 / timeBase);
  return std::isfinite(units) ? std::optional<double>(units) : std::nullopt;
}

// Channel c's readings of the run loaded, as the run file holds them: its time in the file's
// unit, its value, and its temperature when the column format reads one.
rdml::TargetData loadedReadings(const data::Run& run, const ColumnMap& map, int c,
                                const char* target) {
  rdml::TargetData data;
  data.target = target;
  const std::span<const double> times = run.times(c);
  const std::span<const double> values = run.values(c);
  const std::span<const double> temperatures = run.temperatures(c);
  const bool withTemperature = map.series(data::kTempEntry + c);
  for (std::size_t i = 0; i < std::min(times.size(), values.size()); ++i) {
    if (!std::isfinite(times[i]) || !std::isfinite(values[i])) continue;
    rdml::DataPoint point{times[i], values[i]};
    if (withTemperature && i < temperatures.size()) point.temperature = temperatures[i];
    data.points.push_back(point);
  }
  return data;
}

// The run file's name as a sample id, made different from the samples of other run files.
std::string sampleName(const std::set<std::string>& taken, const std::string& runFile) {
  const std::string name = std::filesystem::path(runFile).filename().string();
  std::string id = name.empty() ? runFile : name;
  for (int n = 2; taken.count(id) != 0; ++n)
    id = name + " (" + std::to_string(n) + ")";
  return id;
}

} // namespace

void RdmlExport::startOver() {
  document_ = rdml::Document();
  cqs_.clear();
  analysed_.clear();
  samples_.clear();
  pointElements_ = 0;
}

std::optional<rdml::Problem> RdmlExport::beyondLimits() const {
  if (pointElements_ <= rdml::kDocumentLimits.nodes) return std::nullopt;
  return rdml::Problem{"the RDML document to write " + rdml::beyondLimit(XmlLimit::Nodes) +
                       ", more than the program reads"};
}

void RdmlExport::addLoadedRun(const data::Run& run, const ColumnMap& map,
                              std::optional<double> ttpA, std::optional<double> ttpB) {
  if (document_.xml) startOver();
  if (document_.experiments.empty()) {
    document_.targets.push_back({kTargetA, "toi", kTargetA});
    if (map.channel(Channel::B)) document_.targets.push_back({kTargetB, "toi", kTargetB});
    document_.experiments.push_back({kRunsExperiment, {{kRunsRun, {}}}});
  }
  std::vector<rdml::Reaction>& reactions = document_.experiments[0].runs[0].reactions;
  rdml::Reaction reaction;
  reaction.id = std::to_string(reactions.size() + 1);
  reaction.sample = sampleName(samples_, run.file);
  samples_.insert(reaction.sample);
  document_.samples.push_back({reaction.sample, {{"unkn", ""}}, {}});
  reaction.data.push_back(loadedReadings(run, map, Channel::A, kTargetA));
  cqs_.push_back({kRunsExperiment, kRunsRun, reaction.id, kTargetA, fileUnits(ttpA, map.timeBase)});
  if (map.channel(Channel::B)) {
    reaction.data.push_back(loadedReadings(run, map, Channel::B, kTargetB));
    cqs_.push_back(
        {kRunsExperiment, kRunsRun, reaction.id, kTargetB, fileUnits(ttpB, map.timeBase)});
  }
  analysed_.insert(reaction.id);
  // Each point is at least three elements of the document (adp, cyc, fluor). Past the limit of
  // what the program reads the document will not be written: its points are no longer kept, so
  // that the memory stays within what a document the program writes can hold.
  for (const rdml::TargetData& data : reaction.data)
    pointElements_ += 3 * data.points.size();
  if (pointElements_ > rdml::kDocumentLimits.nodes)
    for (rdml::TargetData& data : reaction.data)
      data.points = {};
  reactions.push_back(std::move(reaction));
}

void RdmlExport::addReaction(const rdml::Document& document, const rdml::Selection& selection,
                             const rdml::ChosenReaction& chosen, const std::string& targetA,
                             const std::string& targetB, double timeBase,
                             std::optional<double> ttpA, std::optional<double> ttpB) {
  if (!document_.xml || document_.xml != document.xml) {
    startOver();
    document_ = document;
  }
  const std::string& experiment = selection.experiment->id;
  if (chosen.a)
    cqs_.push_back(
        {experiment, selection.runA->id, chosen.reaction->id, targetA, fileUnits(ttpA, timeBase)});
  if (chosen.b && selection.runB)
    cqs_.push_back(
        {experiment, selection.runB->id, chosen.reaction->id, targetB, fileUnits(ttpB, timeBase)});
  analysed_.insert(experiment + "/" + selection.runA->id + "/" + chosen.reaction->id);
}

files::WriteResult RdmlExport::write(const std::filesystem::path& path,
                                     const rdml::Provenance& provenance) const {
  if (const auto problem = beyondLimits()) return {problem->text};
  return rdml::writeFile(path, document_, cqs_, provenance);
}

std::variant<std::string, rdml::Problem> RdmlExport::xml(const rdml::Provenance& provenance) const {
  if (auto problem = beyondLimits()) return *problem;
  return rdml::documentXml(document_, cqs_, provenance);
}

} // namespace quelt::importing
