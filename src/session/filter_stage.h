#pragma once

namespace quelt::session {

// Smooths the loaded run into filteredData: Bessel low-pass with priming, delay display and
// optional delay compensation; resets the cropping table's start column; reports stage 3.
int Filter(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

} // namespace quelt::session
