#pragma once

namespace quelt::plot {

// Measuring cursor of the raw graph: its position into RawDataX and RawDataY.
int RawDataGraph(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);

// TTP cursors and level cursor of the processed graph: readouts, ratio, colours, SearchVal.
int ProcessedDataGraph(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);

} // namespace quelt::plot
