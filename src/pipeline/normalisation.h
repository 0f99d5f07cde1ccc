#pragma once

// Normalisation: each channel's Norm and Pos samples (NormTime and PosTime minutes after the
// crop start, or the times typed into the normalisation table), its levels there, and the
// normalised (x / Norm) and relative ((x − Norm) / (Pos − Norm)) curves.

#include "data/block.h"
#include "pipeline/decimation.h"
#include "pipeline/stage_tables.h"

#include <array>

namespace quelt::pipeline {

// Each channel's Norm and Pos samples: indexes into the decimated run.
struct ChannelMarks {
  int norm = 0;
  int pos = 0;
};
using NormMarks = std::array<ChannelMarks, data::kChannels>;

// The first decimated sample at or after `time` minutes; the last when none is, 0 without
// samples.
int sampleAt(const data::Block& decimated, double time);

// The times of the decimated samples normTime and posTime minutes after the crop start (the
// last sample when the data end sooner), for every channel the run has.
void writeNormalisationTimes(const data::Block& decimated, double normTime, double posTime,
                             Decimation decimation, double interval, NormTable& table);

// The samples of every channel's Norm and Pos times.
NormMarks normalisationSamples(const data::Block& decimated, const NormTable& table);

// Per channel the run has, NA included: the sum of its derivative from the Pos sample to the
// end.
void writeFlatness(const data::Block& derivative, const NormMarks& marks, SubNegTable& table);

// Per channel the run has: the decimated level at the Norm and at the Pos sample.
void writeNormalisationValues(const data::Block& decimated, const NormMarks& marks,
                              NormTable& table);

// The normalised and the relative run: copies of the decimated run whose fluorescence rows are
// x / Norm value and (x − Norm value) / (Pos value − Norm value). A zero or non-finite divisor
// leaves the channel's row NaN.
struct NormalisedRuns {
  data::Block normalised;
  data::Block relative;
};
NormalisedRuns normalise(const data::Block& decimated, const NormTable& table);

} // namespace quelt::pipeline
