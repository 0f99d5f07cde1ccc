#pragma once

// A plate from an RDML document: for each target asked for, every reaction of its run with data
// points for it that the file does not exclude (the run chosen as `analyze --rdml` chooses it),
// one well per reaction and target, on a cycle axis. The sample type and quantity are the
// sample's for that target.

#include "import/rdml_document.h"
#include "plate/plate.h"

#include <string>
#include <variant>
#include <vector>

namespace quelt::importing::rdml {

struct PlateRequest {
  std::vector<std::string> targets; // at least one
  std::vector<std::string> runs;    // runs to choose from (ids or "experiment/run"); empty: all
};

std::variant<plate::Plate, plate::Problem> plateOf(const Document& document,
                                                   const PlateRequest& request);

} // namespace quelt::importing::rdml
