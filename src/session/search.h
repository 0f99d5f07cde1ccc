#pragma once

#include <string>
#include <string_view>

namespace quelt::session {

// The run (as the Filename box names it) whose readings Auto last derived the Value shown from;
// empty when the Value was typed or set otherwise.
extern std::string autoValueRun;

// How the doubt of a TTP readout, and of the ratio made of it, begins: "In doubt: A flagged
// noise-peak".
inline constexpr std::string_view kDoubtPrefix = "In doubt: ";

// Switches the lower graph to the stage the chosen search method works on and redraws.
int SearchType(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);

// Finds the TTP of channels A and B with the chosen method, places the TTP cursors, colours the
// readouts and reports stage 5.
int Search(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

} // namespace quelt::session
