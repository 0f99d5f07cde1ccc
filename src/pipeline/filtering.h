#pragma once

// The filtering stage: the loaded run through the Bessel low-pass filter, and moved earlier by
// the filter's delay when delay compensation is on.

#include "data/block.h"

namespace quelt::pipeline {

struct FilterSettings {
  double window = 60;          // seconds (FilterFreq)
  int order = 5;               // 0: no filtering (FilterOrder)
  bool compensateDelay = true; // (DelayCompensation)
  // The delay in samples to compensate: the filter's own (filterDelaySamples) as the delay box
  // holds it, or a delay typed into the box. More than the run's samples leaves none.
  int delay = 0;
  double interval = 0.5; // seconds between grid samples
};

// `loaded` is the run on the grid.
data::Block filterRun(const data::Block& loaded, const FilterSettings& settings);

} // namespace quelt::pipeline
