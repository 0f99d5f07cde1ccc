#pragma once

namespace quelt::pipeline {

// DecimationType ring values.
namespace DecimationType {
inline constexpr int None = 0;
inline constexpr int Drop = 1;
inline constexpr int Average = 2;
} // namespace DecimationType

// Decimation factor F and the decimated step dt = intTime × F in seconds.
struct Decimation {
  int factor = 1;
  double step = 0;
};

// "None": F = 1. "Drop" and "Average": F = resolution / intTime, truncated toward zero; a
// resolution below intTime (F would be 0) counts as F = 1.
Decimation decimationFor(int type, double resolution, double interval);

// croppedData into decimData: a whole-block copy for "None"; otherwise each present series and
// the time row decimated by F, with the sample count m div F.
void decimateCropped(int type, Decimation decimation);

// Every present series of decimData differentiated with step dt into diffData; the ends repeat
// the first and last sample. Only the series rows are written.
void differentiate(double step);

} // namespace quelt::pipeline
