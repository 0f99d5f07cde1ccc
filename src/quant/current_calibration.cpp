#include "quant/current_calibration.h"

#include "panel/main_panel.h"
#include "panel/toolkit.h"

namespace quelt::quant {

CurrentCalibration currentCalibration() {
  namespace MP = panel::MainPanel;
  CurrentCalibration c;
  c.points = collectCalibrationPoints();
  c.line = {panel::getDouble(panel::mainpanel, MP::ModelGain),
            panel::getDouble(panel::mainpanel, MP::ModelOffset)};
  c.rSquared = panel::getDouble(panel::mainpanel, MP::ModelRsq);
  if (isFittedTo(c.points.concentrations(), c.points.ratios(), c.line))
    c.statistics = calibrationStatistics(c.points.concentrations(), c.points.ratios(), c.line);
  return c;
}

} // namespace quelt::quant
