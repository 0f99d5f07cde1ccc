#include "quant/current_calibration.h"

#include "ui/main_panel.h"
#include "ui/toolkit.h"

namespace quelt::quant {

CurrentCalibration currentCalibration() {
  namespace MP = ui::MainPanel;
  CurrentCalibration c;
  c.points = collectCalibrationPoints();
  c.line = {ui::getDouble(ui::mainpanel, MP::ModelGain),
            ui::getDouble(ui::mainpanel, MP::ModelOffset)};
  c.rSquared = ui::getDouble(ui::mainpanel, MP::ModelRsq);
  if (isFittedTo(c.points.concentrations(), c.points.ratios(), c.line))
    c.statistics = calibrationStatistics(c.points.concentrations(), c.points.ratios(), c.line);
  return c;
}

} // namespace quelt::quant
