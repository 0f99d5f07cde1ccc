/*
 * Sorts the included wells into replicate groups, gives each its mean and spread, and flags the
 * wells that stray. It runs in passes, because the outlier rule needs a spread pooled over all
 * groups of a target, and so every group must have its detected wells before the first is judged.
 * Flagged wells stay in the mean and the standard deviation.
 */
#include "plate/replicate_groups.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace quelt::plate {

namespace {

constexpr double kMadToSd = 1.4826; // the standard deviation of normal values per MAD
constexpr double kOutlierZ = 3.5;
const double kStepToSd = 1.0 / std::sqrt(12.0); // the SD of a uniform rounding error

// Takes a copy, as it sorts. It needs at least one value, which the callers ensure.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Every well passed in must have a TTP, so callers hand over detected wells only.
std::vector<double> ttpsOf(std::span<const WellResult> results,
                           std::span<const std::size_t> wells) {
  std::vector<double> ttps;
  for (std::size_t index : wells)
    ttps.push_back(*results[index].ttp);
  return ttps;
}

// The absolute deviations from the median, sorted.
std::vector<double> deviations(const std::vector<double>& ttps) {
  const double centre = median(ttps);
  std::vector<double> result;
  for (double t : ttps)
    result.push_back(std::abs(t - centre));
  std::sort(result.begin(), result.end());
  return result;
}

// No detected well leaves both figures unset, and a single one gives a mean but no spread. For 20,
// 21 and 22 the mean is 21, the squares sum to 2, and the SD is sqrt(2 / 2) = 1.
void addMeanAndSd(ReplicateGroup& group, const std::vector<double>& ttps) {
  if (ttps.empty()) return;
  double sum = 0;
  for (double t : ttps)
    sum += t;
  const double mean = sum / static_cast<double>(ttps.size());
  group.ttpMean = mean;
  if (ttps.size() < 2) return;
  double squares = 0;
  for (double t : ttps)
    squares += (t - mean) * (t - mean);
  group.ttpSd = std::sqrt(squares / static_cast<double>(ttps.size() - 1));
}

// The robust SD pooled over the groups of one target: MAD of every replicate's deviation from
// its group's median but the median replicate of an odd group.
double pooledSd(std::span<const WellResult> results, std::span<const ReplicateGroup> groups,
                const std::string& target) {
  std::vector<double> pooled;
  for (const ReplicateGroup& group : groups) {
    if (group.target != target || group.detected.size() < 2) continue;
    const std::vector<double> d = deviations(ttpsOf(results, group.detected));
    // The deviations are sorted, so in an odd group the first is the median's own 0, and it is
    // skipped. TTPs of 20, 20.1 and 20.4 add 0.1 and 0.3.
    pooled.insert(pooled.end(), d.begin() + static_cast<long>(d.size() % 2), d.end());
  }
  // Zero means no group had two detected wells; the other spreads then decide.
  return pooled.empty() ? 0.0 : kMadToSd * median(pooled);
}

double largestStep(std::span<const WellResult> results, std::span<const std::size_t> wells) {
  double step = 0;
  for (std::size_t index : wells)
    step = std::max(step, results[index].ttpStep);
  return step;
}

// With 20.0, 20.1 and 23.0 the median is 20.1 and the median deviation 0.1, so the own SD is about
// 0.148 and the limit about 0.52. Unless the pooled or step spread is much larger, 23.0 is
// flagged, being 2.9 away.
void findOutliers(ReplicateGroup& group, std::span<const WellResult> results, double pooled) {
  constexpr std::size_t kFewestForRule = 3;
  if (group.detected.size() < kFewestForRule) return;
  const std::vector<double> ttps = ttpsOf(results, group.detected);
  const double centre = median(ttps);
  const double own = kMadToSd * median(deviations(ttps));
  const double sd = std::max({own, pooled, kStepToSd * largestStep(results, group.detected)});
  for (std::size_t i = 0; i < ttps.size(); ++i)
    if (std::abs(ttps[i] - centre) > kOutlierZ * sd) group.outliers.push_back(group.detected[i]);
}

} // namespace

std::vector<ReplicateGroup> replicateGroups(std::span<const WellResult> results,
                                            std::span<const std::size_t> included) {
  std::vector<ReplicateGroup> groups;
  std::map<std::tuple<std::string, std::string, SampleType>, std::size_t> groupOf;
  for (std::size_t index : included) {
    const WellResult& r = results[index];
    // The map keeps positions, not pointers, because groups moves its elements as it grows. A new
    // key gets the position the next push_back fills.
    const auto [at, added] = groupOf.try_emplace({r.sample, r.target, r.type}, groups.size());
    if (added) groups.push_back({r.sample, r.target, r.type, {}, {}, {}, {}, {}, {}});
    ReplicateGroup& group = groups[at->second];
    group.wells.push_back(index);
    if (isDetected(r)) group.detected.push_back(index);
  }
  for (ReplicateGroup& group : groups)
    addMeanAndSd(group, ttpsOf(results, group.detected));
  // Worked out once per target and shared by its groups.
  std::map<std::string, double> pooledByTarget;
  for (const ReplicateGroup& group : groups)
    if (!pooledByTarget.count(group.target))
      pooledByTarget[group.target] = pooledSd(results, groups, group.target);
  for (ReplicateGroup& group : groups)
    findOutliers(group, results, pooledByTarget[group.target]);
  return groups;
}

} // namespace quelt::plate
