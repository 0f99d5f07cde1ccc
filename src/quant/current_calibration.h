#pragma once

// The calibration the main panel holds now: its points, the model shown and, when the model is a
// fit of those points, its statistics.

#include "quant/calibration_points.h"
#include "quant/calibration_statistics.h"

#include <optional>

namespace quelt::quant {

struct CurrentCalibration {
  CalibrationPoints points; // the calibration points of the table
  CalibrationLine line;     // ModelGain and ModelOffset
  double rSquared = 0;      // what ModelRsq shows (its statistics recompute it from the points)
  // Present only for a fitted model: the line is the least-squares line of at least three points
  // (isFittedTo). A model typed by hand, or a table edited after the fit, has none.
  std::optional<CalibrationStatistics> statistics;
  bool fitted() const { return statistics.has_value(); }
};

// The calibration of these points with this line; its statistics when the line is their fit.
// `rSquared` is what the R² readout shows.
CurrentCalibration calibrationOf(const CalibrationPoints& points, CalibrationLine line,
                                 double rSquared);

// The calibration the main panel holds now.
CurrentCalibration currentCalibration();

} // namespace quelt::quant
