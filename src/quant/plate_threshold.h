#pragma once

// One threshold for all the wells of one target, as the field sets it for a plate: the level
// methods then cross the same height above every well's baseline, so replicate wells agree and a
// dilution series keeps the efficiency it has. A pure function of the wells' processed curves,
// for the plate code to call.

#include "quant/quality_flags.h"
#include "quant/rise_evidence.h"
#include "quant/search_methods.h"

#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace quelt::quant {

// One well: its channel's processed curves and the spacing of its readings in minutes (0 when
// not known).
struct PlateWellCurves {
  ChannelCurves curves;
  double readingInterval = 0;
};

struct PlateWell {
  Call call = Call::Invalid;                                  // by the rules with Auto
  double baseline = std::numeric_limits<double>::quiet_NaN(); // the level the threshold sits above
  std::optional<int> crossing;                                // the sample the TTP lies on
  std::optional<double> ttp;                                  // minutes
  FlagSet flags;
};

struct PlateThreshold {
  // Above each well's own baseline, counts: the highest level that is still in the exponential
  // phase of every positive well (a tenth of its amplitude) and at least ten baseline spreads in
  // each of them. NaN without a positive well.
  double threshold = std::numeric_limits<double>::quiet_NaN();
  std::vector<PlateWell> wells; // in the order given
};

// Judges every well by the rules with Auto (settings.artefactRules is set for them), then sets
// the one threshold and finds where each positive well first holds above it: the first sample
// from its foot on that stays above its baseline plus the threshold for a hold.
PlateThreshold plateThreshold(std::span<const PlateWellCurves> wells,
                              const SearchSettings& settings);

} // namespace quelt::quant
