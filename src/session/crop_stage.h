#pragma once

namespace quelt::session {

// Columns of CroppingTable: one-based start and stop sample, one row per channel.
namespace CropColumn {
inline constexpr int Start = 1;
inline constexpr int Stop = 2;
} // namespace CropColumn

// Cuts the warm-up: copies each channel from its start sample to its stop sample into
// croppedData, pads to the longest channel, reports stage 2.
int Crop(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

} // namespace quelt::session
