#pragma once

namespace quelt::pipeline {

// Decimates, subtracts the negative control, differentiates and normalises the cropped run into
// decimData, diffData, normData and compData; reports stage 4.
int Analyze(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// The first sample of decimData whose time is not below the "Time (min)" cell of NormTable row
// `row` (1..8); the last sample when there is none.
int GetSampleNumFromNormTable(int row);

} // namespace quelt::pipeline
