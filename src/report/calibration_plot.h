#pragma once

// The calibration plot, one drawing for the window's tab and the PDF report: ratio against
// concentration on a logarithmic axis, with the calibration points, the fitted line, its 95 %
// prediction band, and an estimate as a mark with its 95 % interval as a horizontal bar (a side
// the calibration cannot bound runs to the plot's edge).

#include "analysis/result_record.h"

#include <optional>

class QCustomPlot;

namespace quelt::panel::qt {
class MainWindow;
}

namespace quelt::report {

using panel::qt::MainWindow;

// Draws into an empty plot; false, drawing nothing, without a fitted model. The estimate is
// drawn at `ratio` when both are given.
bool fillCalibrationPlot(QCustomPlot& plot, const quant::CurrentCalibration& calibration,
                         const std::optional<analysis::ConcentrationRecord>& estimate,
                         std::optional<double> ratio);

// The calibration the main panel holds now, with the estimate the Concentration readout shows
// (none while it is empty: the ratio or the model changed since Estimate).
bool fillCurrentCalibrationPlot(QCustomPlot& plot);

// Lets the window's calibration tab draw the panel's calibration.
void addCalibrationPlot(MainWindow& window);

} // namespace quelt::report
