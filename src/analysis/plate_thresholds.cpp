#include "analysis/plate_thresholds.h"

#include "quant/plate_threshold.h"

#include <algorithm>

namespace quelt::analysis {

namespace {

std::string spelled(const std::string& name) {
  return plate::wellName(name).value_or(name);
}

bool isExcluded(const WellAnalysis& w, const std::vector<std::string>& exclude) {
  const std::string name = spelled(w.result.well);
  return std::any_of(exclude.begin(), exclude.end(),
                     [&](const std::string& e) { return spelled(e) == name; });
}

// Searched with Auto, and part of the plate's figures.
bool sharesThreshold(const WellAnalysis& w, const std::vector<std::string>& exclude) {
  return w.loaded && w.curves.time && !w.curves.time->empty() && w.curves.search.autoThreshold &&
         !isExcluded(w, exclude);
}

quant::PlateWellCurves plateCurves(const WellCurves& c) {
  return {{*c.time, c.level, c.slope}, c.readingInterval};
}

// The well's TTP where it crosses the plate's threshold. Its call, SNR and flags stay its own
// search's (the same rules judged it), with the flag of a rise that never holds above the
// threshold added.
void crossed(plate::WellResult& result, const quant::PlateWell& well) {
  result.ttp = well.ttp;
  result.flags |= well.flags;
}

// The indices of the wells of one target that share its threshold, targets in plate order.
std::vector<std::vector<std::size_t>> byTarget(const std::vector<WellAnalysis>& wells,
                                               const std::vector<std::string>& exclude) {
  std::vector<std::vector<std::size_t>> groups;
  std::vector<std::string> targets;
  for (std::size_t k = 0; k < wells.size(); ++k) {
    if (!sharesThreshold(wells[k], exclude)) continue;
    const auto at = std::find(targets.begin(), targets.end(), wells[k].result.target);
    if (at == targets.end()) {
      targets.push_back(wells[k].result.target);
      groups.push_back({k});
    } else {
      groups[static_cast<std::size_t>(at - targets.begin())].push_back(k);
    }
  }
  return groups;
}

} // namespace

std::vector<WellAnalysis> withPlateThresholds(std::vector<WellAnalysis> wells,
                                              const std::vector<std::string>& exclude) {
  for (const std::vector<std::size_t>& group : byTarget(wells, exclude)) {
    std::vector<quant::PlateWellCurves> curves;
    curves.reserve(group.size());
    for (std::size_t k : group)
      curves.push_back(plateCurves(wells[k].curves));
    // The wells of a target share the plate's settings, so the first one's search stands for all.
    const quant::PlateThreshold found =
        quant::plateThreshold(curves, wells[group.front()].curves.search);
    for (std::size_t i = 0; i < group.size(); ++i)
      crossed(wells[group[i]].result, found.wells[i]);
  }
  return wells;
}

} // namespace quelt::analysis
