#pragma once

// One threshold for all the wells of a target, as the field sets it for a plate: with Auto (a
// plate's default) every well's TTP is where it first holds above its own baseline plus its
// target's threshold, so that replicate wells agree and a dilution series keeps its efficiency
// (quant/plate_threshold.h says how the threshold is chosen). A typed Value (Auto off) leaves
// every well's own search as it was.
//
//   auto wells = analysis::analyzeWells(plate, settings);
//   wells = analysis::withPlateThresholds(std::move(wells), options.exclude);
//   plate::summarizePlate(wellResults(wells), plate::ttpUnitOf(plate.axis), options);

#include "analysis/plate_analysis.h"

#include <string>
#include <vector>

namespace quelt::analysis {

// The wells with their TTPs on their target's threshold, where their search ran with Auto. A
// well left out of the plate's figures (named in `exclude`, as --exclude names it) does not set
// the threshold and keeps its own search's TTP, as a well that was not searched does.
std::vector<WellAnalysis> withPlateThresholds(std::vector<WellAnalysis> wells,
                                              const std::vector<std::string>& exclude);

} // namespace quelt::analysis
