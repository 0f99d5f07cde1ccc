#pragma once

// The standard curve of one target: every detected standard well a point (replicates are never
// averaged first) of TTP = slope * log10(quantity) + intercept, over the levels whose wells
// were all detected; how often each level was detected; the limits of detection and of
// quantification; and the estimate of a quantity from a TTP.

#include "plate/detection_limit.h"
#include "plate/line_fit.h"
#include "plate/well_result.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quelt::plate {

struct StandardLevel {
  double quantity = 0;
  std::vector<std::size_t> wells; // indices into the results of the level's wells
  int detected = 0;
  bool inFit = false; // every well of the level was detected
  // The coefficient of variation of the quantities the curve gives back for the level's wells
  // (standard deviation over mean); fitted levels of at least two wells.
  std::optional<double> cv;
};

struct StandardCurve {
  std::string target;
  std::string unit; // the standards' quantity unit (empty when they name none)
  TtpUnit ttpUnit = TtpUnit::Cycle;
  std::vector<StandardLevel> levels; // by rising quantity
  bool unitsDiffer = false;          // the standards give different units: nothing is fitted
  std::optional<LineFit> line;       // none without three points on two levels
  DetectionLimit lod;
  std::optional<double> loq; // the lowest fitted level with a CV of at most 25 %
};

// The curve over the given standards: indices into the results of wells of one target with a
// quantity greater than 0 that were analysed (a call other than invalid) and not excluded.
StandardCurve standardCurve(std::string target, std::span<const WellResult> results,
                            std::span<const std::size_t> standards, TtpUnit ttpUnit);

// The efficiency 10^(-1/slope) - 1 of a fitted curve on a cycle axis (1 is a doubling per
// cycle); none on a time axis, where the slope itself is the figure.
std::optional<double> efficiencyOf(const StandardCurve& curve);
// The levels that went into the fit, and the lowest and highest of them.
int fittedLevelCount(const StandardCurve& curve);
std::optional<Range> calibratedRange(const StandardCurve& curve);

struct Estimate {
  double value = 0;
  std::optional<Range> interval; // 95 %; none when the curve cannot bound it
  bool extrapolated = false;     // the estimate lies outside the calibrated range
};

// The quantity of the mean TTP of `replicates` wells, with its interval; none without a line.
std::optional<Estimate> estimateQuantity(const StandardCurve& curve, double meanTtp,
                                         int replicates);

} // namespace quelt::plate
