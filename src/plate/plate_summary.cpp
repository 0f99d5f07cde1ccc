/*
 * Builds the whole summary of a plate from its wells' results. Exclusions are marked first, and
 * the indices of the remaining wells then feed the curves, the replicate groups and the estimates.
 * Curves come before estimates, which are read off them, and the quality checks run last over the
 * finished figures. Wells are referred to by index into the summary's wells, so that list must not
 * be reordered or shortened on the way.
 */
#include "plate/plate_summary.h"

#include "plate/plate_qc.h"

#include <algorithm>
#include <cmath>

namespace quelt::plate {

namespace {

// The name as the plate spells it: a well name in its usual spelling, anything else as it is.
std::string spelled(const std::string& name) {
  return wellName(name).value_or(name);
}

// Both names are brought to the usual spelling before they are compared, so "a01" finds "A1". The
// first name without a match ends the work with a problem.
std::optional<Problem> applyExclusions(std::vector<WellResult>& wells,
                                       const std::vector<std::string>& exclude) {
  for (const std::string& name : exclude) {
    bool found = false;
    for (WellResult& well : wells) {
      if (spelled(well.well) != spelled(name)) continue;
      // The loop goes on after a match, so every result with that well name is excluded, not just
      // the first.
      well.excluded = true;
      found = true;
    }
    if (!found) return Problem{"Cannot exclude well '" + name + "': the plate has no such well"};
  }
  return std::nullopt;
}

std::vector<std::size_t> includedWells(const std::vector<WellResult>& wells) {
  std::vector<std::size_t> included;
  for (std::size_t i = 0; i < wells.size(); ++i)
    if (!wells[i].excluded) included.push_back(i);
  return included;
}

// Zero and negative quantities are refused, as is infinity. An undetected standard still passes:
// its level has to count it.
bool isUsableStandard(const WellResult& well) {
  return well.type == SampleType::Std && well.quantity && std::isfinite(well.quantity->value) &&
         well.quantity->value > 0 && well.call != quant::Call::Invalid;
}

std::vector<StandardCurve> standardCurves(const std::vector<WellResult>& wells,
                                          const std::vector<std::size_t>& included,
                                          TtpUnit ttpUnit) {
  // Targets are gathered from all included standards, usable or not. A target whose standards all
  // lack a quantity thus still gets a curve entry, which the quality checks need to report it.
  std::vector<std::string> targets;
  for (std::size_t index : included)
    if (wells[index].type == SampleType::Std &&
        std::find(targets.begin(), targets.end(), wells[index].target) == targets.end())
      targets.push_back(wells[index].target);
  std::vector<StandardCurve> curves;
  for (const std::string& target : targets) {
    std::vector<std::size_t> standards;
    for (std::size_t index : included)
      if (wells[index].target == target && isUsableStandard(wells[index]))
        standards.push_back(index);
    curves.push_back(standardCurve(target, wells, standards, ttpUnit));
  }
  return curves;
}

// Returns a pointer into curves, or null for a target without standards. It holds only as long as
// that vector is not changed.
const StandardCurve* curveOf(const std::vector<StandardCurve>& curves, const std::string& target) {
  for (const StandardCurve& curve : curves)
    if (curve.target == target) return &curve;
  return nullptr;
}

std::vector<WellFigures> wellFigures(const std::vector<WellResult>& wells,
                                     const std::vector<std::size_t>& included,
                                     const std::vector<StandardCurve>& curves) {
  // Sized for all wells, not just the included ones, so that figures[i] belongs to wells[i].
  // Excluded wells keep the defaults.
  std::vector<WellFigures> figures(wells.size());
  for (std::size_t index : included) {
    const StandardCurve* curve = curveOf(curves, wells[index].target);
    if (curve && isDetected(wells[index]))
      figures[index].estimate = estimateQuantity(*curve, *wells[index].ttp, 1);
  }
  return figures;
}

// The estimate is taken from the mean TTP, not averaged from the wells' estimates. The count of
// detected wells goes along, where a single well passes 1.
void addGroupEstimates(std::vector<ReplicateGroup>& groups,
                       const std::vector<StandardCurve>& curves) {
  for (ReplicateGroup& group : groups) {
    const StandardCurve* curve = curveOf(curves, group.target);
    if (curve && group.ttpMean)
      group.estimate =
          estimateQuantity(*curve, *group.ttpMean, static_cast<int>(group.detected.size()));
  }
}

} // namespace

std::variant<PlateSummary, Problem> summarizePlate(std::vector<WellResult> wells, TtpUnit ttpUnit,
                                                   const PlateOptions& options) {
  // Done before anything is computed, because every later step works from the included wells.
  if (std::optional<Problem> problem = applyExclusions(wells, options.exclude)) return *problem;
  PlateSummary summary;
  summary.ttpUnit = ttpUnit;
  summary.wells = std::move(wells);
  const std::vector<std::size_t> included = includedWells(summary.wells);
  summary.curves = standardCurves(summary.wells, included, ttpUnit);
  summary.figures = wellFigures(summary.wells, included, summary.curves);
  summary.groups = replicateGroups(summary.wells, included);
  addGroupEstimates(summary.groups, summary.curves);
  // Copies the groups' verdict to the single wells. The figures must exist by now, since they are
  // indexed here.
  for (const ReplicateGroup& group : summary.groups)
    for (std::size_t index : group.outliers)
      summary.figures[index].outlier = true;
  // Must stay last: the checks read the wells, curves and groups set above.
  summary.qc = qcFindings(summary);
  return summary;
}

} // namespace quelt::plate
