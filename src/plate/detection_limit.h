#pragma once

// The limit of detection of an assay from its standards: how often each level was detected, and
// the quantity at which 95 % of wells would be (LOD95). Two models, both fitted to every single
// well by maximum likelihood:
//
// - Logistic: logit P(detected) = a + b * log10(quantity). Its maximum exists only when the
//   detected and the undetected wells overlap: some well is missed at a quantity above one at
//   which another well was detected. Otherwise (the commonest case: one level partly detected,
//   every level above it fully, every level below it not at all) the likelihood keeps rising as
//   the curve steepens into a step, and no finite curve is the best.
// - One-hit: P(detected) = 1 - exp(-quantity / q0). A well is detected when at least one
//   molecule of the target is in it and amplifies; the molecules in a well follow Poisson's law,
//   so this is the curve of any assay limited by sampling, whatever the chance that a single
//   molecule amplifies (that chance only scales q0). With its one parameter, its maximum exists
//   whenever one well was detected and one was not. LOD95 = q0 ln 20 (3 molecules for an assay
//   that detects every single one).
//
// The logistic fit is used where it exists, as its free slope follows an assay's own
// steepness; the one-hit curve where it does not.

#include <optional>
#include <span>

namespace quelt::plate {

// One level of standards: its wells that could be judged and how many of them were detected.
struct DetectionCount {
  double quantity = 0; // greater than 0
  int wells = 0;
  int detected = 0;
};

struct LogisticFit {
  double intercept = 0; // a
  double slope = 0;     // b, per tenfold of quantity
};

// The maximum-likelihood logistic fit; none when the detected and the undetected wells do not
// overlap (or the iteration does not settle).
std::optional<LogisticFit> fitLogistic(std::span<const DetectionCount> levels);

// The maximum-likelihood q0 of the one-hit curve; none unless one well was detected and one
// was not.
std::optional<double> fitOneHit(std::span<const DetectionCount> levels);

// How the limit was found.
enum class LodRule {
  Logistic,        // some level was partly detected, and the logistic fit exists
  OneHit,          // some level was partly detected, and the logistic fit does not exist
  BelowLowestFull, // every level was detected fully or not at all: the lowest fully detected
                   // level, below which the limit lies
  None,            // nothing to say: no level detected, or a logistic fit with detection
                   // falling as the quantity rises
};

struct DetectionLimit {
  LodRule rule = LodRule::None;
  std::optional<double> quantity;      // the LOD95, or the lowest fully detected level
  std::optional<LogisticFit> logistic; // with LodRule::Logistic
  std::optional<double> oneHitScale;   // q0, with LodRule::OneHit
};

// The detection limit of the levels (in any order).
DetectionLimit detectionLimit(std::span<const DetectionCount> levels);

} // namespace quelt::plate
