/*
 * Reads the calibration table from the panel, classifies its rows and packs the usable ones into a
 * list without gaps.
 */
#include "quant/calibration_points.h"

#include "panel/main_panel.h"
#include "panel/toolkit.h"

#include <cmath>

namespace quelt::quant {

RowKind classifyRow(double concentration, double ratio) {
  const auto usable = [](double v) { return std::isfinite(v) && v > 0.0; };
  if (usable(concentration) && usable(ratio)) return RowKind::Point;
  // A row of 0 and 1.5 is neither a point nor empty, so it is invalid, as is one holding NaN.
  if (concentration == 0.0 && ratio == 0.0) return RowKind::Empty;
  return RowKind::Invalid;
}

CalibrationPoints pointsOf(const CalibrationRows& rows) {
  CalibrationPoints points;
  for (const auto& [concentration, ratio] : rows) {
    if (classifyRow(concentration, ratio) != RowKind::Point) continue;
    // n is both the count and the next free slot: point, empty, point fills slots 0 and 1.
    points.x[points.n] = concentration;
    points.y[points.n] = ratio;
    ++points.n;
  }
  return points;
}

CalibrationPoints collectCalibrationPoints() {
  CalibrationRows rows{};
  for (int row = 1; row <= kCalibrationRows; ++row)
    for (int column = 1; column <= 2; ++column)
      rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
          panel::cellValue(panel::mainpanel, panel::MainPanel::CalibrationTable, column, row);
  return pointsOf(rows);
}

} // namespace quelt::quant
