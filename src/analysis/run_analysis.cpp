/*
 * Takes a run from its file, or from a reaction, through filtering, cropping, processing and
 * search to a result record. The stages share one RunAnalysis: each reads the blocks and settings
 * the stage before it left there and writes its own, so their order is fixed. They also write
 * limits and automatic values back into the analysis's copy of the settings. Failures are not
 * thrown from here but end as messages in an analysis whose record is still filled in.
 */
#include "analysis/run_analysis.h"

#include "import/grid.h"
#include "import/reaction_reading.h"
#include "import/run_reading.h"
#include "pipeline/cropping.h"
#include "pipeline/filter_timing.h"
#include "pipeline/filtering.h"
#include "pipeline/processing.h"
#include "quant/run_facts.h"

#include <cmath>
#include <limits>
#include <utility>

namespace quelt::analysis {

namespace {

using settings::Setting;
using settings::SettingValues;

// Starts at kFirstProfile, so entries ahead of it in the list are not handed to readRun.
std::vector<importing::Profile> profilesOf(const SettingValues& values) {
  std::vector<importing::Profile> profiles;
  const auto& items = values.items(Setting::ParserDefaults);
  for (std::size_t i = settings::kFirstProfile; i < items.size(); ++i)
    profiles.push_back({items[i].label, items[i].text});
  return profiles;
}

// The command line analyses every run through to the search.
RunAnalysis started(const Settings& settings) {
  RunAnalysis a;
  // The stages change values and limits, so they work on a copy and the caller's settings can
  // serve for the next run.
  a.settings = settings;
  a.settings.values.setNumber(Setting::AutoAnalysis, 1);
  return a;
}

void append(text::Messages& to, const text::Messages& from) {
  to.insert(to.end(), from.begin(), from.end());
}

void filterStage(RunAnalysis& a) {
  SettingValues& v = a.settings.values;
  pipeline::FilterSettings s;
  s.window = v.number(Setting::FilterFreq);
  s.order = v.integer(Setting::FilterOrder);
  s.compensateDelay = v.isOn(Setting::DelayCompensation);
  s.interval = a.settings.map.interval;
  // The delay box holds the filter's delay within its limits: no more than the run's samples.
  v.setNumber(Setting::FilterDelay, pipeline::filterDelaySamples(s.window, s.interval, s.order));
  // Read back from the box rather than taken from the calculation, so the filter uses the limited
  // whole number. In a run of 50 samples the limit is 49, and a calculated delay of 60 becomes 49.
  s.delay = v.integer(Setting::FilterDelay);
  a.filtered = pipeline::filterRun(a.loaded, s);
  a.filterDelay = s.delay;
}

// Besides cropping, this caps the decimation resolution at the length of what is left: 200 samples
// at an interval of 0.5 give a maximum of 100. processStage reads that resolution, so it has to
// run afterwards.
void cropStage(RunAnalysis& a) {
  SettingValues& v = a.settings.values;
  pipeline::CropSettings s;
  s.startTemp = v.number(Setting::StartTemp);
  for (pipeline::CropRow& row : s.table)
    row.start = 1;
  pipeline::Cropped cropped = pipeline::cropRun(a.filtered, s);
  a.cropped = std::move(cropped.block);
  // Only the block was moved out of the result above, so the table is still whole here.
  a.cropTable = cropped.table;
  // No resolution coarser than the whole cropped run.
  v.setMaximum(Setting::DecimationRes, a.cropped.count() * a.settings.map.interval);
}

void processStage(RunAnalysis& a) {
  SettingValues& v = a.settings.values;
  // NormTime may not pass PosTime.
  v.setMinimum(Setting::PosTime, v.number(Setting::NormTime));
  // Reads PosTime after its own lower limit has been set, so the two limits agree on the value
  // PosTime ended up with.
  v.setMaximum(Setting::NormTime, v.number(Setting::PosTime));
  pipeline::ProcessSettings s;
  s.decimationType = v.integer(Setting::DecimationType);
  s.resolution = v.number(Setting::DecimationRes);
  s.interval = a.settings.map.interval;
  s.normTime = v.number(Setting::NormTime);
  s.posTime = v.number(Setting::PosTime);
  s.subtractNeg = v.integer(Setting::SubtractNeg);
  pipeline::Processed p = pipeline::processRun(a.cropped, s);
  a.decimated = std::move(p.decimated);
  a.differentiated = std::move(p.differentiated);
  a.normalised = std::move(p.normalised);
  a.relative = std::move(p.relative);
  // The search needs this table too: searchStage passes it to factsOf.
  a.normTable = p.norm;
  a.subNegTable = p.subNeg;
}

// One Value box for two channels: it shows A's automatic Value, or B's when A has none.
void showAutomaticValue(RunAnalysis& a) {
  // A comes first in the array, so its finite threshold wins even when B has another. If A has
  // none and B has 0.2, the box shows 0.2; if neither has one, SearchVal keeps what it held. Each
  // channel's own threshold remains in its outcome.
  for (const quant::ChannelOutcome& outcome : a.outcomes)
    if (outcome.threshold && std::isfinite(*outcome.threshold)) {
      a.settings.values.setNumber(Setting::SearchVal, *outcome.threshold);
      return;
    }
}

void searchStage(RunAnalysis& a) {
  SettingValues& v = a.settings.values;
  // The lower graph follows the search method.
  v.setNumber(Setting::PlotRight, v.number(Setting::SearchType));
  // Taken before showAutomaticValue runs, so both channels are searched with the SearchVal the run
  // started with.
  a.search = searchSettingsOf(v, a.settings.map.interval, a.differentiated.count());
  std::array<bool, 4> present{};
  for (int c = 0; c < 4; ++c)
    present[static_cast<std::size_t>(c)] = a.settings.map.channel(c);
  // The facts are drawn from the readings in a.run, not from the filtered or processed blocks, so
  // a.run must be filled before this stage.
  a.facts = quant::factsOf(a.run, present, v.number(Setting::SaturtationVal),
                           a.settings.map.timeBase, a.normTable);
  const quant::ProcessedBlocks blocks = a.processed();
  // Four channels are marked as present for the facts, but only the first two, A and B, are
  // searched.
  for (int c = 0; c < 2; ++c) {
    const auto i = static_cast<std::size_t>(c);
    quant::ChannelSearch search = quant::searchChannel(blocks, a.facts, c, a.search);
    a.outcomes[i] = std::move(search.outcome);
    a.ttpByMethod[i] = search.ttps;
  }
  // Waits until both outcomes are stored. The record is made later, so the settings text in it
  // carries the automatic Value rather than the one first set.
  if (a.search.autoThreshold) showAutomaticValue(a);
}

RunAnalysis finished(RunAnalysis a, const std::string& file, const Provenance& provenance) {
  a.record = makeResultRecord(a, file, std::numeric_limits<double>::quiet_NaN(), provenance);
  return a;
}

} // namespace

quant::SearchSettings searchSettingsOf(const SettingValues& v, double interval, int samples) {
  quant::SearchSettings s;
  s.method = v.integer(Setting::SearchType);
  s.normTime = v.number(Setting::NormTime);
  s.posTime = v.number(Setting::PosTime);
  s.actualGain = v.isOn(Setting::ActualGain);
  s.value = v.number(Setting::SearchVal);
  // Processed data share the decimated sample spacing: the interval, or the resolution.
  const double spacing =
      v.integer(Setting::DecimationType) != 0 ? v.number(Setting::DecimationRes) : interval;
  // With DecimationType 0 and an interval of 0.5 the width is worked out for a spacing of 0.5;
  // with another type and a resolution of 10, for a spacing of 10.
  s.width = quant::peakFitWidth(v.number(Setting::PeakWidth), spacing, samples);
  s.autoThreshold = v.isOn(Setting::AutoThreshold);
  // No setting of their own: the rules are on exactly when the threshold is automatic.
  s.artefactRules = s.autoThreshold;
  return s;
}

RunAnalysis analyzeRun(data::Run run, text::Messages messages, const Settings& settings,
                       const Provenance& provenance) {
  RunAnalysis a = started(settings);
  a.messages = std::move(messages);
  // Copied now because the run is moved into the analysis further down, and both exits need the
  // name.
  const std::string file = run.file;
  importing::GridResult grid = importing::resampleRun(run, a.settings.map);
  append(a.messages, grid.messages);
  // Without a grid, reached stays Nothing and a.run stays empty, so the record says the run did
  // not load and the messages tell why.
  if (!grid.block) return finished(std::move(a), file, provenance);
  a.run = std::move(run);
  a.loaded = std::move(*grid.block);
  a.reached = Reached::Loaded;
  // Has to precede filterStage, which relies on this limit when it stores the delay: 100 samples
  // allow at most 99.
  a.settings.values.setMaximum(Setting::FilterDelay, a.loaded.count() - 1);
  filterStage(a);
  cropStage(a);
  processStage(a);
  searchStage(a);
  // Set before the record is made, because makeResultRecord copies the channel outcomes only when
  // it finds Searched.
  a.reached = Reached::Searched;
  return finished(std::move(a), file, provenance);
}

importing::RunReading readRunFile(const std::string& path, const std::string& negativePath,
                                  const Settings& settings) {
  const importing::ColumnMap& map = settings.map;
  // Refused before any file is opened, since a map that failed its check cannot say which columns
  // to read.
  if (!map.valid)
    return {std::nullopt,
            {text::error("Column format is not valid", "the Columns box holds \"" +
                                                           settings.values.text(Setting::Columns) +
                                                           "\", which has not passed its check")}};
  if (map.negativeColumns != 0 && negativePath.empty())
    return {std::nullopt, {text::error("The current column format expects a negative data file")}};
  return importing::readRun(path, negativePath, map, profilesOf(settings.values));
}

importing::ReactionReading readReactionRun(const std::string& path,
                                           const importing::rdml::ChosenReaction& chosen,
                                           const std::string& targetA, const std::string& targetB,
                                           const Settings& settings) {
  const importing::ColumnMap& map = settings.map;
  if (!map.valid) return {std::nullopt, {text::error("Column format is not valid")}};
  // A value here is the problem found, not a success. Whether a target B was named matters to the
  // check, so it is passed along.
  if (const auto problem = importing::formatFitsReactions(map, !targetB.empty()))
    return {std::nullopt, {text::error(problem->text)}};
  return importing::readReaction(path, chosen, targetA, targetB, map);
}

RunAnalysis analyzeFile(const std::string& path, const std::string& negativePath,
                        const Settings& settings, const Provenance& provenance) {
  importing::RunReading reading = readRunFile(path, negativePath, settings);
  if (!reading.run) {
    // A failed reading still gives a full record: path, settings and provenance are there, with
    // loaded false and no samples.
    RunAnalysis a = started(settings);
    a.messages = std::move(reading.messages);
    return finished(std::move(a), path, provenance);
  }
  return analyzeRun(std::move(*reading.run), std::move(reading.messages), settings, provenance);
}

RunAnalysis analyzeReaction(const std::string& path, const importing::rdml::ChosenReaction& chosen,
                            const std::string& targetA, const std::string& targetB,
                            const Settings& settings, const Provenance& provenance) {
  importing::ReactionReading reading = readReactionRun(path, chosen, targetA, targetB, settings);
  // Ends as analyzeFile does when nothing could be read: no stage runs, and the reader's messages
  // explain the empty result.
  if (!reading.run) {
    RunAnalysis a = started(settings);
    a.messages = std::move(reading.messages);
    return finished(std::move(a), path, provenance);
  }
  return analyzeRun(std::move(*reading.run), std::move(reading.messages), settings, provenance);
}

} // namespace quelt::analysis
