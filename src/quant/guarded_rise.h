#pragma once

// The rise evidence of a channel by the rules that instrument artefacts cannot fool (the rules
// with Auto): a rise is a sustained, monotone increase out of the baseline. A spike or a hump
// that falls back is passed over, a step is taken out of the curve and the search goes on from
// its new level, a rise under way at Norm Time is found at the window's start, and the level
// methods' threshold sits at a tenth of the rise's own amplitude.

#include "quant/rise_evidence.h"

namespace quelt::quant {

// The level methods' threshold with these rules: this fraction of the rise's amplitude above the
// baseline (and never less than the detection threshold). Up to there a sigmoid rise is still
// within a tenth of the exponential it starts as.
inline constexpr double kAmplitudeFraction = 0.1;

RiseEvidence assessGuardedRise(const ChannelCurves& curves, const SearchSettings& settings,
                               double readingInterval);

} // namespace quelt::quant
