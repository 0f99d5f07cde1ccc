/*
 * Groups standard wells into levels by quantity, fits TTP against log10 quantity over the fully
 * detected levels, and derives limits and estimates from that line. standardCurve fills one curve
 * step by step and returns early with what it has when there are no standards, when units differ
 * or when no line fits. The CVs need the line, and the limit of quantification needs the CVs, so
 * that order matters. efficiencyOf, calibratedRange and estimateQuantity then read the finished
 * curve and return nothing without a line.
 */
#include "plate/standard_curve.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace quelt::plate {

namespace {

constexpr double kLoqMaxCv = 0.25;

double quantityOf(const WellResult& result) {
  return result.quantity ? result.quantity->value : 0;
}

std::vector<StandardLevel> levelsOf(std::span<const WellResult> results,
                                    std::span<const std::size_t> standards) {
  // The map's key order makes the levels come by rising quantity, which lowestPreciseLevel and
  // calibratedRange rely on. Wells share a level only when their quantities are exactly equal.
  std::map<double, StandardLevel> byQuantity;
  for (std::size_t index : standards) {
    StandardLevel& level = byQuantity[quantityOf(results[index])];
    level.quantity = quantityOf(results[index]);
    level.wells.push_back(index);
    if (isDetected(results[index])) ++level.detected;
  }
  std::vector<StandardLevel> levels;
  for (auto& [quantity, level] : byQuantity) {
    // One missed well keeps the whole level out: 2 detected of 3 gives false. This is also why
    // fitStandards may dereference the TTP of every well in a fitted level.
    level.inFit = level.detected == static_cast<int>(level.wells.size());
    levels.push_back(std::move(level));
  }
  return levels;
}

bool unitsDiffer(std::span<const WellResult> results, std::span<const std::size_t> standards) {
  return std::any_of(standards.begin(), standards.end(), [&](std::size_t index) {
    return results[index].quantity->unit != results[standards.front()].quantity->unit;
  });
}

std::optional<LineFit> fitStandards(std::span<const WellResult> results,
                                    std::span<const StandardLevel> levels) {
  std::vector<double> x, y;
  for (const StandardLevel& level : levels) {
    if (!level.inFit) continue;
    for (std::size_t index : level.wells) {
      x.push_back(std::log10(level.quantity));
      y.push_back(*results[index].ttp);
    }
  }
  return fitLine(x, y);
}

// Standard deviation over mean; the values are at least two.
double coefficientOfVariation(std::span<const double> values) {
  double mean = 0;
  for (double v : values)
    mean += v;
  mean /= static_cast<double>(values.size());
  double squares = 0;
  for (double v : values)
    squares += (v - mean) * (v - mean);
  return std::sqrt(squares / static_cast<double>(values.size() - 1)) / mean;
}

// Needs curve.line to be set. Each TTP is put back through the line: with slope -3.32 and
// intercept 38, a TTP of 31.36 gives 10^2 = 100.
void addBackCalculatedCv(StandardCurve& curve, std::span<const WellResult> results) {
  for (StandardLevel& level : curve.levels) {
    // A single well has no spread, and the n - 1 divisor would be 0.
    if (!level.inFit || level.wells.size() < 2) continue;
    std::vector<double> quantities;
    for (std::size_t index : level.wells)
      quantities.push_back(
          std::pow(10.0, (*results[index].ttp - curve.line->intercept) / curve.line->slope));
    level.cv = coefficientOfVariation(quantities);
  }
}

std::optional<double> lowestPreciseLevel(std::span<const StandardLevel> levels) {
  for (const StandardLevel& level : levels)
    if (level.cv && *level.cv <= kLoqMaxCv) return level.quantity;
  return std::nullopt;
}

DetectionLimit limitOfDetection(std::span<const StandardLevel> levels) {
  std::vector<DetectionCount> counts;
  for (const StandardLevel& level : levels)
    counts.push_back({level.quantity, static_cast<int>(level.wells.size()), level.detected});
  return detectionLimit(counts);
}

} // namespace

StandardCurve standardCurve(std::string target, std::span<const WellResult> results,
                            std::span<const std::size_t> standards, TtpUnit ttpUnit) {
  StandardCurve curve;
  curve.target = std::move(target);
  curve.ttpUnit = ttpUnit;
  curve.levels = levelsOf(results, standards);
  // The unit check and the unit itself read the first standard, so an empty list must stop here.
  if (standards.empty()) return curve;
  curve.unitsDiffer = unitsDiffer(results, standards);
  if (curve.unitsDiffer) return curve;
  curve.unit = results[standards.front()].quantity->unit;
  // Counted over all levels and before the fit, so the limit of detection is there even when no
  // line can be fitted.
  curve.lod = limitOfDetection(curve.levels);
  curve.line = fitStandards(results, curve.levels);
  if (!curve.line) return curve;
  addBackCalculatedCv(curve, results);
  curve.loq = lowestPreciseLevel(curve.levels);
  return curve;
}

std::optional<double> efficiencyOf(const StandardCurve& curve) {
  if (!curve.line || curve.ttpUnit != TtpUnit::Cycle) return std::nullopt;
  return std::pow(10.0, -1.0 / curve.line->slope) - 1.0;
}

int fittedLevelCount(const StandardCurve& curve) {
  return static_cast<int>(std::count_if(curve.levels.begin(), curve.levels.end(),
                                        [](const StandardLevel& l) { return l.inFit; }));
}

std::optional<Range> calibratedRange(const StandardCurve& curve) {
  if (!curve.line) return std::nullopt;
  std::optional<Range> range;
  for (const StandardLevel& level : curve.levels) {
    if (!level.inFit) continue;
    // The first fitted level sets both ends; later ones only raise the high end.
    if (!range) range = Range{level.quantity, level.quantity};
    range->high = level.quantity; // levels come by rising quantity
  }
  return range;
}

std::optional<Estimate> estimateQuantity(const StandardCurve& curve, double meanTtp,
                                         int replicates) {
  if (!curve.line) return std::nullopt;
  const InversePrediction prediction = inversePrediction(*curve.line, meanTtp, replicates);
  Estimate estimate;
  // The line works in log10, so the prediction and its bounds are raised back: 2 with bounds 1.9
  // and 2.1 becomes 100 with about 79 and 126.
  estimate.value = std::pow(10.0, prediction.x);
  if (prediction.interval)
    estimate.interval =
        Range{std::pow(10.0, prediction.interval->low), std::pow(10.0, prediction.interval->high)};
  const std::optional<Range> range = calibratedRange(curve);
  // A line implies fitted levels, so the range has a value here. An estimate exactly on either end
  // is not extrapolated.
  estimate.extrapolated = estimate.value < range->low || estimate.value > range->high;
  return estimate;
}

} // namespace quelt::plate
