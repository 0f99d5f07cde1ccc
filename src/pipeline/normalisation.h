#pragma once

#include "pipeline/decimation.h"

#include <array>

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

// Each channel's Norm and Pos samples: indexes into decimData found from NormTable's times.
struct ChannelMarks {
  int norm = 0;
  int pos = 0;
};
using NormMarks = std::array<ChannelMarks, 4>;

// NormTime may not pass PosTime: PosTime's lower limit becomes NormTime, then NormTime's upper
// limit becomes PosTime.
void limitNormalisationTimes();

// The times of the decimated samples NormTime and PosTime minutes after the crop start (the
// last sample when the data end sooner), written for every present channel.
void writeNormalisationTimes(Decimation decimation);

NormMarks normalisationSamples();

// Per present channel, NA included: the sum of its derivative from the Pos sample to the end.
void writeFlatness(const NormMarks& marks);

// Per present channel: decimData at the Norm and at the Pos sample.
void writeNormalisationValues(const NormMarks& marks);

// normData = x / Norm value; compData = (x − Norm value) / (Pos value − Norm value), x being
// decimData, from the Value cells as they stand. A zero or non-finite divisor leaves the
// channel's row NaN. Only the fluorescence rows of present channels are written.
void normalise();

} // namespace quelt::pipeline
