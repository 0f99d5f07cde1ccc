#pragma once

// The analysis of a plate's wells: each well a run of its own (channel A, its curve on the
// plate's axis), analysed through every stage to its search exactly as a run is, and what the
// plate's figures take from it.
//
//   analysis::Settings settings = plateSettings(...); // see plate_settings.h
//   const std::vector<WellAnalysis> wells = analysis::analyzeWells(plate, settings);
//   plate::summarizePlate(wellResults(wells), plate::ttpUnitOf(plate.axis), options);
//
// Each well is judged on its own; the one threshold of a target's wells is a step between
// analyzeWells and summarizePlate (analysis/plate_thresholds.h), on the processed curves each
// well keeps.

#include "analysis/settings.h"
#include "data/run.h"
#include "plate/plate.h"
#include "plate/well_result.h"
#include "quant/search_methods.h"
#include "text/message.h"

#include <memory>
#include <vector>

namespace quelt::analysis {

// Channel A's processed curves as the well's search saw them, with the settings it searched by.
struct WellCurves {
  // Minutes. The wells of a plate are mostly read at the same times: a time axis the well before
  // had is shared, not copied.
  std::shared_ptr<const std::vector<double>> time;
  std::vector<double> level;  // decimated fluorescence
  std::vector<double> slope;  // its derivative
  double readingInterval = 0; // minutes between readings, 0 when not known
  quant::SearchSettings search;
};

struct WellAnalysis {
  plate::WellResult result;
  bool loaded = false;     // the well's curve could be put on the grid and analysed
  text::Messages messages; // what its analysis said, in order
  WellCurves curves;       // empty when it was not searched
};

// The readings of a well as a run: channel A's times (the plate's axis values) and fluorescence.
// `name` is how messages name it.
data::Run wellRun(const plate::Well& well, const std::string& name);

// One well analysed with the settings (whose column format is the plate's); its curves share the
// time axis of `before` (the well analysed before) when the two are the same.
WellAnalysis analyzeWell(const plate::Well& well, const Settings& settings,
                         const WellCurves* before = nullptr);

// Every well of the plate, in its order.
std::vector<WellAnalysis> analyzeWells(const plate::Plate& plate, const Settings& settings);

std::vector<plate::WellResult> wellResults(const std::vector<WellAnalysis>& wells);

} // namespace quelt::analysis
