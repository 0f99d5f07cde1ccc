#pragma once

// The analysis stage: the cropped run decimated, corrected by its negative control, then
// differentiated, normalised and made relative, with the normalisation and negative-subtraction
// tables filled in.

#include "data/block.h"
#include "pipeline/decimation.h"
#include "pipeline/stage_tables.h"

namespace quelt::pipeline {

struct ProcessSettings {
  int decimationType = DecimationType::None;
  double resolution = 10; // seconds (DecimationRes)
  double interval = 0.5;  // seconds between grid samples
  double normTime = 5;    // minutes after the crop start
  double posTime = 60;
  int subtractNeg = 0;
  // The tables as they stand. With timesTyped the Norm and Pos times are the table's (an edit of
  // the normalisation table); with factorsTyped so are the negative subtraction's factors.
  NormTable norm{};
  SubNegTable subNeg{};
  bool timesTyped = false;
  bool factorsTyped = false;
};

struct Processed {
  data::Block decimated;
  data::Block differentiated;
  data::Block normalised;
  data::Block relative;
  NormTable norm;
  SubNegTable subNeg;
  Decimation decimation;
};

Processed processRun(const data::Block& cropped, const ProcessSettings& settings);

} // namespace quelt::pipeline
