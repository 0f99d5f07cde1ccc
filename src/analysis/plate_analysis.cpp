#include "analysis/plate_analysis.h"

#include "analysis/run_analysis.h"

#include <algorithm>

namespace quelt::analysis {

namespace {

// Where the well's readings go among the run's columns.
constexpr int kTimeColumn = 0;
constexpr int kValueColumn = 1;

std::string wellName(const plate::Well& well) {
  return "well '" + well.well + "' (" + well.target + ")";
}

// The spacing of the samples the search chose the TTP among, in minutes: the grid's, or the
// decimation's when the run was decimated.
double sampleSpacingMinutes(const RunAnalysis& a) {
  const double seconds = a.settings.values.integer(settings::Setting::DecimationType) != 0
                             ? a.settings.values.number(settings::Setting::DecimationRes)
                             : a.settings.map.interval;
  return seconds / 60.0;
}

// The curves of the well, its time axis that of the well before when they are the same.
WellCurves curvesOf(const RunAnalysis& a, const WellCurves* before) {
  const quant::ChannelCurves c = quant::channelCurves(a.processed(), 0);
  const bool sameTime =
      before && before->time &&
      std::equal(c.time.begin(), c.time.end(), before->time->begin(), before->time->end());
  return {sameTime ? before->time
                   : std::make_shared<const std::vector<double>>(c.time.begin(), c.time.end()),
          {c.level.begin(), c.level.end()},
          {c.slope.begin(), c.slope.end()},
          a.facts.readingInterval[0],
          a.search};
}

} // namespace

data::Run wellRun(const plate::Well& well, const std::string& name) {
  data::Run run;
  // No file of its own: the record then hashes nothing, where each well would hash the plate's.
  run.name = name;
  run.columns = {well.curve.x, well.curve.fluorescence};
  run.runLines = static_cast<int>(well.curve.x.size());
  run.entry[static_cast<std::size_t>(data::kTimeEntry)] = kTimeColumn;
  run.entry[static_cast<std::size_t>(data::kValueEntry)] = kValueColumn;
  run.timeSource[0] = name;
  return run;
}

WellAnalysis analyzeWell(const plate::Well& well, const Settings& settings,
                         const WellCurves* before) {
  WellAnalysis w;
  w.result = plate::describedWell(well);
  // A well's figures need none of the record's provenance.
  Provenance provenance;
  provenance.recorded = false;
  const RunAnalysis a = analyzeRun(wellRun(well, wellName(well)), {}, settings, provenance);
  w.messages = a.messages;
  w.loaded = a.record.loaded;
  if (!w.loaded) return w;
  // The analysis counts in minutes, and the plate's column format makes a cycle one: its TTPs
  // are in the plate's TTP unit already.
  const ChannelRecord& channel = a.record.channels[0];
  w.result.ttp = channel.ttp;
  w.result.call = channel.call;
  if (channel.snr) w.result.snr = *channel.snr;
  w.result.flags = channel.flags;
  w.result.ttpStep = sampleSpacingMinutes(a);
  if (a.reached == Reached::Searched) w.curves = curvesOf(a, before);
  return w;
}

std::vector<WellAnalysis> analyzeWells(const plate::Plate& plate, const Settings& settings) {
  std::vector<WellAnalysis> wells;
  wells.reserve(plate.wells.size());
  for (const plate::Well& well : plate.wells)
    wells.push_back(analyzeWell(well, settings, wells.empty() ? nullptr : &wells.back().curves));
  return wells;
}

std::vector<plate::WellResult> wellResults(const std::vector<WellAnalysis>& wells) {
  std::vector<plate::WellResult> results;
  results.reserve(wells.size());
  for (const WellAnalysis& w : wells)
    results.push_back(w.result);
  return results;
}

} // namespace quelt::analysis
