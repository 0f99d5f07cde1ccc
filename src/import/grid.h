#pragma once

// The part of every load that follows the reading, whatever the readings came from (a run file
// and its negative file, or a reaction of an RDML file): the time order check, the even grid from
// time 0 to the latest reading, and every series the column map reads resampled onto it.

#include "data/block.h"
#include "data/run.h"
#include "import/column_map.h"
#include "text/message.h"

#include <optional>

namespace quelt::importing {

struct GridResult {
  std::optional<data::Block> block; // the run on the grid; none after a failure
  text::Messages messages;
};

GridResult resampleRun(const data::Run& run, const ColumnMap& map);

} // namespace quelt::importing
