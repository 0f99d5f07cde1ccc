#pragma once

// What the plate map shows of a plate summary for one target: the grid that holds its wells
// (6 x 8, 8 x 12 or 16 x 24) and each well's cell, colour, marks and tooltip.

#include "panel/qt/plate_grid.h"
#include "plate/plate_summary.h"

#include <string>
#include <vector>

namespace quelt::panel::qt {

struct PlateMap {
  int rows = 8;
  int columns = 12;
  std::vector<PlateGrid::Cell> cells;
};

PlateMap plateMap(const plate::PlateSummary& summary, const std::string& target);

// The colour of a call on the map: green positive, light grey negative, orange invalid.
QColor callColour(quant::Call call);

} // namespace quelt::panel::qt
