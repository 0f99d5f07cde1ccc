#pragma once

// Decimation and differentiation of the cropped run.

#include "data/block.h"

namespace quelt::pipeline {

// DecimationType values.
namespace DecimationType {
inline constexpr int None = 0;
inline constexpr int Drop = 1;
inline constexpr int Average = 2;
} // namespace DecimationType

// Decimation factor F and the decimated step dt = interval × F in seconds.
struct Decimation {
  int factor = 1;
  double step = 0;
};

// "None": F = 1. "Drop" and "Average": F = resolution / interval, truncated toward zero; a
// resolution below the interval (F would be 0) counts as F = 1.
Decimation decimationFor(int type, double resolution, double interval);

// "None": the cropped run as it is; otherwise the time and each series decimated by F (every
// F-th sample, or the mean of each F samples), m div F samples.
data::Block decimate(const data::Block& cropped, int type, Decimation decimation);

// Every series differentiated with step dt; the ends repeat the first and last sample. The time
// is the decimated run's.
data::Block differentiate(const data::Block& decimated, double step);

} // namespace quelt::pipeline
