/*
 * Checks a plate summary and lists what a person should know about it. Each check reads the
 * summary and appends its findings to one shared list, so the order of the calls in qcFindings is
 * the order people see. Checks that walk all wells must skip the excluded ones themselves. The
 * checks on curves and groups follow well indices, so the curves and groups have to be filled in
 * before.
 */
#include "plate/plate_qc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quelt::plate {

namespace {

// Efficiency is compared as a fraction, 1.0 being 100 %. The finding texts in curveQuality spell
// these limits out by hand, so a change here needs one there too.
constexpr double kLowestEfficiency = 0.90;
constexpr double kHighestEfficiency = 1.10;
constexpr double kLowestR2 = 0.98;

std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names)
    text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The indices must point into s.wells, as those in curves and groups do.
std::vector<std::string> namesOf(const PlateSummary& s, const std::vector<std::size_t>& wells) {
  std::vector<std::string> names;
  for (std::size_t index : wells)
    names.push_back(s.wells[index].well);
  return names;
}

std::string ofTarget(const std::string& target) {
  return " of target " + quoted(target);
}

// Makes one finding for the whole plate, with an empty target, however many wells are invalid.
void invalidWells(const PlateSummary& s, std::vector<QcFinding>& qc) {
  std::vector<std::string> wells;
  for (const WellResult& well : s.wells)
    if (!well.excluded && well.call == quant::Call::Invalid) wells.push_back(well.well);
  if (!wells.empty())
    qc.push_back(
        {"invalid-wells", "", wells, "Wells that could not be analysed: " + joined(wells)});
}

void positiveNegativeControls(const PlateSummary& s, std::vector<QcFinding>& qc) {
  // The targets in the order they first appear, so that the findings follow the plate. A target
  // whose wells are all excluded is listed too, but yields no finding.
  std::vector<std::string> targets;
  for (const WellResult& well : s.wells)
    if (std::find(targets.begin(), targets.end(), well.target) == targets.end())
      targets.push_back(well.target);
  for (const std::string& target : targets) {
    std::vector<std::string> wells, described;
    for (const WellResult& well : s.wells)
      if (!well.excluded && well.target == target && isNegativeControl(well.type) &&
          well.call == quant::Call::Positive) {
        wells.push_back(well.well);
        described.push_back(well.well + " (" + std::string(sampleTypeCode(well.type)) + ")");
      }
    if (!wells.empty())
      qc.push_back(
          {"negative-control-positive", target, wells,
           "Negative controls" + ofTarget(target) + " are positive: " + joined(described)});
  }
}

// The negated test catches a missing quantity, zero, a negative one and NaN alike, since NaN > 0
// is false.
void standardsWithoutQuantity(const PlateSummary& s, const std::string& target,
                              std::vector<QcFinding>& qc) {
  std::vector<std::string> wells;
  for (const WellResult& well : s.wells)
    if (!well.excluded && well.target == target && well.type == SampleType::Std &&
        !(well.quantity && well.quantity->value > 0))
      wells.push_back(well.well);
  if (!wells.empty())
    qc.push_back({"standard-without-quantity", target, wells,
                  "Standards" + ofTarget(target) +
                      " without a quantity above 0, not on the curve: " + joined(wells)});
}

// The wells of all levels in level order, whether the level is in the fit or not.
std::vector<std::size_t> wellsOfLevels(const StandardCurve& curve) {
  std::vector<std::size_t> wells;
  for (const StandardLevel& level : curve.levels)
    wells.insert(wells.end(), level.wells.begin(), level.wells.end());
  return wells;
}

// Gives at most one finding per curve: differing units are the more exact reason, so they are
// tested first and keep the general message about too few standards away.
void missingCurve(const PlateSummary& s, const StandardCurve& curve, std::vector<QcFinding>& qc) {
  if (curve.unitsDiffer) {
    qc.push_back({"standard-units-differ", curve.target, namesOf(s, wellsOfLevels(curve)),
                  "The standards" + ofTarget(curve.target) +
                      " give their quantities in different units: no standard curve"});
  } else if (!curve.line) {
    // The list of wells stays empty because the finding is about wells that are lacking.
    qc.push_back({"too-few-standards",
                  curve.target,
                  {},
                  "No standard curve" + ofTarget(curve.target) +
                      ": it needs three detected standard wells on at least two levels"});
  }
}

void levelsLeftOut(const PlateSummary& s, const StandardCurve& curve, std::vector<QcFinding>& qc) {
  for (const StandardLevel& level : curve.levels) {
    // With differing units missingCurve has already reported the whole curve, so its levels are
    // not listed one by one.
    if (level.inFit || curve.unitsDiffer) continue;
    // Only the undetected wells are named. If A3 fails on a level of A1, A2 and A3, the text says
    // "2 of 3 wells detected" and the finding lists A3.
    std::vector<std::size_t> missed;
    for (std::size_t index : level.wells)
      if (!isDetected(s.wells[index])) missed.push_back(index);
    qc.push_back(
        {"standard-level-left-out", curve.target, namesOf(s, missed),
         "Standard level " + readableNumber(level.quantity) + ofTarget(curve.target) + ": " +
             std::to_string(level.detected) + " of " + std::to_string(level.wells.size()) +
             " wells detected, left out of the curve (not detected: " + joined(namesOf(s, missed)) +
             ")"});
  }
}

// Undetected wells count neither in the sum nor in n. A level with none detected has no mean,
// which also avoids dividing by zero.
std::optional<double> meanDetectedTtp(const PlateSummary& s, const StandardLevel& level) {
  double sum = 0;
  int n = 0;
  for (std::size_t index : level.wells)
    if (isDetected(s.wells[index])) {
      sum += *s.wells[index].ttp;
      ++n;
    }
  if (n == 0) return std::nullopt;
  return sum / n;
}

// Compares each level's mean TTP with that of the level before it, relying on curve.levels rising
// in quantity, since more template must be detected earlier. Means of 30, 27 and 27.5 for levels
// 10, 100 and 1000 give one finding, level 1000 against level 100. Equal means count as out of
// order too.
void standardsOutOfOrder(const PlateSummary& s, const StandardCurve& curve,
                         std::vector<QcFinding>& qc) {
  const StandardLevel* below = nullptr;
  std::optional<double> belowTtp;
  for (const StandardLevel& level : curve.levels) {
    const std::optional<double> ttp = meanDetectedTtp(s, level);
    // A level without detected wells is passed over and does not become the one below, so its
    // neighbours are compared with each other.
    if (!ttp) continue;
    if (below && *ttp >= *belowTtp) {
      // Copied, because the wells of both levels go into the finding while the curve stays as it
      // is.
      std::vector<std::size_t> wells = below->wells;
      wells.insert(wells.end(), level.wells.begin(), level.wells.end());
      qc.push_back({"standards-out-of-order", curve.target, namesOf(s, wells),
                    "Standards" + ofTarget(curve.target) + " out of order: level " +
                        readableNumber(level.quantity) + " (mean TTP " + readableNumber(*ttp) +
                        ") is not earlier than level " + readableNumber(below->quantity) +
                        " (mean TTP " + readableNumber(*belowTtp) + ")"});
    }
    // The level moves up even after a finding, so the next one is judged against its direct
    // neighbour and not against the best so far.
    below = &level;
    belowTtp = ttp;
  }
}

// Both tests ask whether the value is inside its limits and negate that, so a NaN is reported
// instead of slipping through. A curve may get both findings. Without a line there is nothing to
// judge, and missingCurve speaks for it.
void curveQuality(const StandardCurve& curve, std::vector<QcFinding>& qc) {
  if (!curve.line) return;
  if (const std::optional<double> e = efficiencyOf(curve);
      e && !(*e >= kLowestEfficiency && *e <= kHighestEfficiency))
    qc.push_back({"efficiency-out-of-range",
                  curve.target,
                  {},
                  "Efficiency" + ofTarget(curve.target) + " is " + readableNumber(100 * *e) +
                      " %, outside 90 to 110 %"});
  if (!(curve.line->rSquared >= kLowestR2))
    qc.push_back({"r2-low",
                  curve.target,
                  {},
                  "R\xC2\xB2" + ofTarget(curve.target) + " is " +
                      readableNumber(curve.line->rSquared) + ", below 0.98"});
}

// Reading ttpMean and each ttp without a check relies on the outlier rule: it flags detected wells
// only, in groups of at least three, which have a mean. That mean includes the stray wells
// themselves.
void replicateOutliers(const PlateSummary& s, std::vector<QcFinding>& qc) {
  for (const ReplicateGroup& group : s.groups) {
    if (group.outliers.empty()) continue;
    std::vector<std::string> described;
    for (std::size_t index : group.outliers)
      described.push_back(s.wells[index].well + " (TTP " + readableNumber(*s.wells[index].ttp) +
                          ")");
    qc.push_back({"replicate-outlier", group.target, namesOf(s, group.outliers),
                  "Replicates of sample " + quoted(group.sample) + ofTarget(group.target) +
                      " that stray from the others (mean TTP " + readableNumber(*group.ttpMean) +
                      "): " + joined(described)});
  }
}

} // namespace

std::vector<QcFinding> qcFindings(const PlateSummary& s) {
  std::vector<QcFinding> qc;
  invalidWells(s, qc);
  positiveNegativeControls(s, qc);
  // Checks run curve by curve, so that the findings of one target stand together.
  for (const StandardCurve& curve : s.curves) {
    standardsWithoutQuantity(s, curve.target, qc);
    missingCurve(s, curve, qc);
    levelsLeftOut(s, curve, qc);
    standardsOutOfOrder(s, curve, qc);
    curveQuality(curve, qc);
  }
  replicateOutliers(s, qc);
  return qc;
}

// For 12000, "%.4g" gives "1.2e+04". The part after the e is "+04", stripping sign and zeros
// leaves "4", and the result is "1.2e4". Numbers printed without an exponent return unchanged, as
// do "inf" and "nan", which contain no e.
std::string readableNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", value);
  std::string text = buffer;
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;
  std::string exponent = text.substr(e + 1);
  // The sign has to be read before the next line strips it along with the leading zeros.
  const bool negative = exponent[0] == '-';
  exponent.erase(0, exponent.find_first_not_of("+-0"));
  return text.substr(0, e) + "e" + (negative ? "-" : "") + (exponent.empty() ? "0" : exponent);
}

} // namespace quelt::plate
