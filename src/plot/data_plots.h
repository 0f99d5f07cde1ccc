#pragma once

namespace quelt::plot {

// Redraws both graphs from the stage blocks and the plot selections.
int PlotData(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// The colour of a series: mode 1 for an overlay layer, anything else for a normal one.
int PlotColor(int mode, int series);

} // namespace quelt::plot
