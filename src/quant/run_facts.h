#pragma once

// What the calls need to know of a run beside its processed curves: which channels it has,
// whether a reading reached the saturation value, how far apart the readings lie, and each
// channel's Norm and Pos levels.

#include "data/run.h"
#include "pipeline/stage_tables.h"
#include "quant/channel_outcome.h"

#include <array>

namespace quelt::quant {

// `present`: the channels the column map reads; `timeBase`: seconds per time unit of the
// readings.
RunFacts factsOf(const data::Run& run, const std::array<bool, 4>& present, double saturation,
                 double timeBase, const pipeline::NormTable& levels);

} // namespace quelt::quant
