#pragma once

namespace quelt::pipeline {

// Cuts the warm-up: copies each channel from its start sample to its stop sample into
// croppedData, pads to the longest channel, reports stage 2.
int Crop(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

} // namespace quelt::pipeline
