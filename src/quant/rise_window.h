#pragma once

// The search window of one channel's curves and whether it can be searched at all: the first
// steps of every rise assessment.

#include "quant/rise_evidence.h"

#include <span>

namespace quelt::quant::rise {

int sampleCount(const ChannelCurves& c);

inline double at(std::span<const double> x, int i) {
  return x[static_cast<std::size_t>(i)];
}

// The window's first and last samples (both ends inclusive) into e; first is n when the run
// ends before Norm Time.
void findWindow(const ChannelCurves& c, const SearchSettings& s, int n, RiseEvidence& e);

// Readings further apart than one peak fit (`peakFit` samples).
bool readingsTooSparse(const ChannelCurves& c, int n, int peakFit, double readingInterval);

// Whether the window holds enough finite data for a baseline of `baseline` samples twice over
// and a rise held for `sustain`; otherwise flags e with the reason.
bool searchable(const ChannelCurves& c, const SearchSettings& s, int n, int baseline, int sustain,
                RiseEvidence& e);

double maximumOver(std::span<const double> x, int first, int last);

} // namespace quelt::quant::rise
