#pragma once

// The cropping stage: each channel cut from the sample where its temperature reaches the start
// temperature (or from the samples typed into the cropping table), the shorter channels padded
// with their last sample to the longest.

#include "data/block.h"
#include "pipeline/stage_tables.h"

namespace quelt::pipeline {

struct CropSettings {
  double startTemp = 40;
  // The cropping table as it stands; with `typed` its rows are used as they are, otherwise the
  // rows of the channels the run has are filled in from the temperatures first.
  CropTable table{};
  bool typed = false;
};

struct Cropped {
  data::Block block;
  CropTable table; // as used
};

Cropped cropRun(const data::Block& filtered, const CropSettings& settings);

// Each channel's cropped time counts from its own first sample, and so do its TTPs: the minutes
// on the run's clock (the filtered run's time) of the row's first sample, 0 when the row crops
// nothing. A TTP plus this is on the clock of the run's own readings.
double cropStartTime(const data::Block& filtered, const CropRow& row);

} // namespace quelt::pipeline
