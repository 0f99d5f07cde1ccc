#pragma once

// The calibration on the window: the points of the calibration table and the model its readouts
// show.

#include "quant/calibration_points.h"
#include "quant/current_calibration.h"

namespace quelt::session {

// The usable rows of the calibration table, in order.
quant::CalibrationPoints collectCalibrationPoints();

// The table's points with the model of ModelGain, ModelOffset and ModelRsq.
quant::CurrentCalibration currentCalibration();

} // namespace quelt::session
