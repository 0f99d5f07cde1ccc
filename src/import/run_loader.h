#pragma once

#include "data/run.h"
#include "import/column_map.h"
#include "import/load_details.h"
#include "text/message.h"

#include <optional>
#include <vector>

namespace quelt::importing {

// LoadNeg: chooses the negative file. Load (and the menu, and the calibration runner with
// control AutoCal): reads the run and negative files and resamples them into QUELTdata.
int Load(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// The end of every load, whatever the readings came from: the reading's messages shown, then the
// run resampled onto the grid and the stage chain started (stage "loaded"); after a failure
// every block and path is reset. Returns 0 or -1, as Load does.
int finishLoad(std::optional<data::Run> run, const text::Messages& messages);

// The parser profiles of the panel's list, the built-in ones and the user's.
std::vector<Profile> profilesOnPanel();

} // namespace quelt::importing
