#pragma once

// A plate's figures for people: the wells, the standard curves, the replicate groups and the QC
// findings, as aligned tables on standard output.

#include "plate/plate_summary.h"

#include <ostream>

namespace quelt::app {

void printPlate(const plate::PlateSummary& summary, std::ostream& out);

} // namespace quelt::app
