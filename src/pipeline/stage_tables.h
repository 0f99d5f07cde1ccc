#pragma once

// The small tables the stages fill in and the user may edit by hand: where each channel is cut
// (cropping), the Norm and Pos samples of each channel with their times and levels
// (normalisation), and the negative subtraction's factors with each channel's flatness. One row
// per channel A, B, NA, NB.

#include "data/limits.h"

#include <array>

namespace quelt::pipeline {

// One-based sample numbers of the first and last sample a channel keeps.
struct CropRow {
  double start = 0;
  double stop = 0;
  bool operator==(const CropRow&) const = default;
};
using CropTable = std::array<CropRow, data::kChannels>;

struct NormCell {
  double time = 0;  // minutes after the crop start
  double value = 0; // the decimated fluorescence there
  bool operator==(const NormCell&) const = default;
};
struct NormRow {
  NormCell norm;
  NormCell pos;
  bool operator==(const NormRow&) const = default;
};
using NormTable = std::array<NormRow, data::kChannels>;

struct SubNegRow {
  double factor = 0;
  double flatness = 0;
  bool operator==(const SubNegRow&) const = default;
};
using SubNegTable = std::array<SubNegRow, data::kChannels>;

} // namespace quelt::pipeline
