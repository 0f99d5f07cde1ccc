/*
 * Reads the calibration table and the model readouts afresh from the window at each call, so the
 * result follows what is shown and nothing is cached here.
 */
#include "session/panel_calibration.h"

#include "panel/main_panel.h"
#include "panel/toolkit.h"

namespace quelt::session {

// Table cells count from 1 and the array from 0: column 2 of row 3 goes to rows[2][1]. Choosing
// the usable rows is left to pointsOf.
quant::CalibrationPoints collectCalibrationPoints() {
  quant::CalibrationRows rows{};
  for (int row = 1; row <= quant::kCalibrationRows; ++row)
    for (int column = 1; column <= 2; ++column)
      rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
          panel::cellValue(panel::mainpanel, panel::MainPanel::CalibrationTable, column, row);
  return quant::pointsOf(rows);
}

quant::CurrentCalibration currentCalibration() {
  namespace MP = panel::MainPanel;
  return quant::calibrationOf(collectCalibrationPoints(),
                              {panel::getDouble(panel::mainpanel, MP::ModelGain),
                               panel::getDouble(panel::mainpanel, MP::ModelOffset)},
                              panel::getDouble(panel::mainpanel, MP::ModelRsq));
}

} // namespace quelt::session
