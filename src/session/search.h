#pragma once

namespace quelt::session {

// Switches the lower graph to the stage the chosen search method works on and redraws.
int SearchType(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);

// Finds the TTP of channels A and B with the chosen method, places the TTP cursors, colours the
// readouts and reports stage 5.
int Search(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

} // namespace quelt::session
