#pragma once

namespace quelt::plot {

// Measuring cursor of the raw graph: its position into RawDataX and RawDataY.
int RawDataGraph(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);

// TTP cursors and level cursor of the processed graph: readouts, ratio, colours, SearchVal. A
// cursor the user drags comes with its number in eventData1.
int ProcessedDataGraph(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);

// Edit > Undo Cursor Move: the TTP cursors back where the last search on the current data put
// them, with the search's readouts and colours. Nothing happens when no such search ran.
void RestoreFoundTtp();

} // namespace quelt::plot
