#pragma once

// The analysis of a plate's wells: each well a run of its own (channel A, its curve on the
// plate's axis), analysed through every stage to its search exactly as a run is, and what the
// plate's figures take from it.
//
//   analysis::Settings settings = plateSettings(...); // see plate_settings.h
//   const std::vector<WellAnalysis> wells = analysis::analyzeWells(plate, settings);
//   plate::summarizePlate(wellResults(wells), plate::ttpUnitOf(plate.axis), options);
//
// Each well is judged on its own; a figure that needs all the wells of a target at once (one
// threshold for the plate) is a step between analyzeWells and summarizePlate.

#include "analysis/settings.h"
#include "data/run.h"
#include "plate/plate.h"
#include "plate/well_result.h"
#include "text/message.h"

#include <vector>

namespace quelt::analysis {

struct WellAnalysis {
  plate::WellResult result;
  bool loaded = false;     // the well's curve could be put on the grid and analysed
  text::Messages messages; // what its analysis said, in order
};

// The readings of a well as a run: channel A's times (the plate's axis values) and fluorescence.
// `name` is how messages name it.
data::Run wellRun(const plate::Well& well, const std::string& name);

// One well analysed with the settings (whose column format is the plate's).
WellAnalysis analyzeWell(const plate::Well& well, const Settings& settings);

// Every well of the plate, in its order.
std::vector<WellAnalysis> analyzeWells(const plate::Plate& plate, const Settings& settings);

std::vector<plate::WellResult> wellResults(const std::vector<WellAnalysis>& wells);

} // namespace quelt::analysis
