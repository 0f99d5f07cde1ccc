#pragma once

// What the rise rules with Auto share: the curve's time scales in samples, and the top of a rise.

#include "quant/rise_artefacts.h"
#include "quant/rise_evidence.h"

namespace quelt::quant::guarded {

struct Sizes {
  int n;        // samples of the block
  int peakFit;  // one peak fit, a quarter of the Peak Width
  int baseline; // the shortest baseline a threshold is built from: two peak fits
  ArtefactScales scales;
};

Sizes sizesOf(const ChannelCurves& c, const SearchSettings& s, double readingInterval);

// The highest level the curve holds for a whole peak fit from `first` on. Spikes are out of the
// view already: a peak fit, not a whole hold, keeps the top of a run that ends while rising.
double highestHeld(const RiseView& view, int first, const Sizes& z);

// The first sample from `from` on within 10 spreads of the highest held level.
int topOf(const RiseView& view, int from, double highest, double spread, int n);

} // namespace quelt::quant::guarded
