#pragma once

namespace quelt::session {

// Colours the calibration rows: green for a calibration point, yellow empty, red invalid.
int CalibrationTable(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);

// Fits (control Model) or re-evaluates the model ratio = gain * ln(concentration) + offset.
int Model(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// coefficients[0] * ln(x) + coefficients[1].
double ModelFunct(double x, const double* coefficients, int count);

// Concentration from the current TTP ratio by inverting the model.
int Estimate(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

} // namespace quelt::session
