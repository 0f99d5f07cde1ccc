#pragma once

// Everything a plate says, from the analysis of its wells: per well its estimate and whether it
// is an outlier; per target the standard curve with its detection and quantification limits;
// per replicate group the spread and the group's estimate; and what the plate's quality checks
// found. One pure function makes it all, so that the command line, the exports, the report and
// the window show the same figures.

#include "plate/plate.h"
#include "plate/replicate_groups.h"
#include "plate/standard_curve.h"
#include "plate/well_result.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quelt::plate {

struct PlateOptions {
  // Wells to leave out of every figure, named as on the plate ("A1"; "a01" names it too). An
  // excluded well is still listed, marked excluded, with its own TTP and call.
  std::vector<std::string> exclude;
};

// What the plate adds to one well's result.
struct WellFigures {
  bool outlier = false;
  std::optional<Estimate> estimate; // detected wells of a target with a standard curve
};

// A finding of the plate's quality checks.
struct QcFinding {
  std::string code;               // "negative-control-positive", "r2-low", ...
  std::string target;             // empty for the plate as a whole
  std::vector<std::string> wells; // the wells it concerns, when it concerns wells
  std::string text;               // one sentence for people
};

struct PlateSummary {
  TtpUnit ttpUnit = TtpUnit::Cycle;
  std::vector<WellResult> wells;     // as given, `excluded` set for every excluded well
  std::vector<WellFigures> figures;  // one per well, in the same order
  std::vector<StandardCurve> curves; // per target with standards, in the order targets come
  std::vector<ReplicateGroup> groups;
  std::vector<QcFinding> qc;
};

// The summary of the wells' results, or why the options cannot be met (a well to exclude that
// is not on the plate).
std::variant<PlateSummary, Problem> summarizePlate(std::vector<WellResult> wells, TtpUnit ttpUnit,
                                                   const PlateOptions& options);

} // namespace quelt::plate
