#include "quant/current_calibration.h"

namespace quelt::quant {

CurrentCalibration calibrationOf(const CalibrationPoints& points, CalibrationLine line,
                                 double rSquared) {
  CurrentCalibration c;
  c.points = points;
  c.line = line;
  c.rSquared = rSquared;
  if (isFittedTo(c.points.concentrations(), c.points.ratios(), c.line))
    c.statistics = calibrationStatistics(c.points.concentrations(), c.points.ratios(), c.line);
  return c;
}

} // namespace quelt::quant
