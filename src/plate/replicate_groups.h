#pragma once

// Replicate groups: the wells of one sample, target and sample type; their TTP spread, and the
// wells whose TTP strays from the others.
//
// The outlier rule is robust, so that the stray well does not hide itself by widening the
// spread it is judged against: a detected well is an outlier when its TTP lies more than 3.5
// robust standard deviations from the median of its group's detected wells (the modified
// z-score of Iglewicz and Hoaglin). The robust standard deviation is 1.4826 times a median
// absolute deviation from the group medians, the largest of
//   - the group's own,
//   - the one pooled over every group of the target with at least two detected wells (the
//     median replicate of a group of odd size, whose deviation is 0 by construction, left
//     out), so that three replicates that happen to agree closely do not make a normal spread
//     an outlier,
//   - the spread a TTP chosen among readings ttpStep apart has at least, ttpStep / sqrt(12).
// A group needs three detected wells for the rule: of two, neither can be told to be the
// stray one.

#include "plate/standard_curve.h"
#include "plate/well_result.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quelt::plate {

struct ReplicateGroup {
  std::string sample;
  std::string target;
  SampleType type = SampleType::Unkn;
  std::vector<std::size_t> wells;    // indices into the results, in their order
  std::vector<std::size_t> detected; // those detected
  std::optional<double> ttpMean;     // over the detected wells
  std::optional<double> ttpSd;       // over the detected wells, n - 1; two at least
  std::vector<std::size_t> outliers; // detected wells the rule flags
  std::optional<Estimate> estimate;  // of the mean of the detected wells, where a curve is
};

// The groups of the included wells (indices into the results), in the order their first well
// comes, with their outliers.
std::vector<ReplicateGroup> replicateGroups(std::span<const WellResult> results,
                                            std::span<const std::size_t> included);

} // namespace quelt::plate
