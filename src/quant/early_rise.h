#pragma once

// A rise that had begun before Norm Time, with the rules with Auto: no baseline in front of it
// for the forward scan.

#include "quant/guarded_parts.h"
#include "quant/rise_evidence.h"

namespace quelt::quant::guarded {

// Whether the curve rose before Norm Time; if so, e holds the positive call, flagged
// ttp-at-window-start, with its foot and crossing at the window's first sample. Tried when the
// forward scan finds no rise.
bool riseBeforeWindow(const RiseView& view, const Sizes& z, const SearchSettings& s,
                      RiseEvidence& e);

} // namespace quelt::quant::guarded
