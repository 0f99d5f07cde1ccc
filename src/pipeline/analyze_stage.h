#pragma once

namespace quelt::pipeline {

// Columns and rows of NormTable and SubNegTable. Channel c (0 = A .. 3 = NB) has its Norm row
// 2c + 1 and its Pos row 2c + 2 in NormTable, and row c + 1 in SubNegTable.
namespace NormColumn {
inline constexpr int Time = 1;
inline constexpr int Value = 2;
} // namespace NormColumn
namespace SubNegColumn {
inline constexpr int Factor = 1;
inline constexpr int Flatness = 2;
} // namespace SubNegColumn
inline int normRow(int channel) {
  return 2 * channel + 1;
}
inline int posRow(int channel) {
  return 2 * channel + 2;
}

// Decimates, subtracts the negative control, differentiates and normalises the cropped run into
// decimData, diffData, normData and compData; reports stage 4.
int Analyze(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

} // namespace quelt::pipeline
