#pragma once

// The calibration sequence on the window: the runs of a sequence file loaded one after another,
// each searched, its ratio entered in the calibration table, then the model fitted.

namespace quelt::session {

// Builds the calibration table from a sequence file of runs of known concentration, then fits.
int AutoCal(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Sets both columns of every row of CalibrationTable to 0.0.
void clearCalibrationTable();

// The TTP ratio of the run just searched, or 0.0 when the search did not find both channels (or
// the ratio is not a number the model could use).
double searchedRatio();

} // namespace quelt::session
