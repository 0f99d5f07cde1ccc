/*
 * Bundles the panel's points and displayed coefficients into one value, with statistics only if
 * the line proves to be those points' fit.
 */
#include "quant/current_calibration.h"

#include "panel/main_panel.h"
#include "panel/toolkit.h"

namespace quelt::quant {

CurrentCalibration calibrationOf(const CalibrationPoints& points, CalibrationLine line,
                                 double rSquared) {
  CurrentCalibration c;
  c.points = points;
  c.line = line;
  c.rSquared = rSquared;
  // The n - 2 degrees of freedom presume a line estimated from these very points, so any other
  // line gets no statistics.
  if (isFittedTo(c.points.concentrations(), c.points.ratios(), c.line))
    c.statistics = calibrationStatistics(c.points.concentrations(), c.points.ratios(), c.line);
  return c;
}

CurrentCalibration currentCalibration() {
  namespace MP = panel::MainPanel;
  return calibrationOf(collectCalibrationPoints(),
                       {panel::getDouble(panel::mainpanel, MP::ModelGain),
                        panel::getDouble(panel::mainpanel, MP::ModelOffset)},
                       panel::getDouble(panel::mainpanel, MP::ModelRsq));
}

} // namespace quelt::quant
