#pragma once

namespace quelt::importing {

// LoadNeg: chooses the negative file. Load (and the menu, and the calibration runner with
// control AutoCal): reads the run and negative files and resamples them into QUELTdata.
int Load(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

} // namespace quelt::importing
