/*
 * Estimates the quantity at which 95 % of wells are detected from the counts per level.
 * detectionLimit picks the route: with a partly detected level it tries fitLogistic, a damped
 * Newton iteration on centred log quantities, and falls back on fitOneHit, a bracketed root
 * search; otherwise it reports the lowest fully detected level. Both fits check first that their
 * likelihood has a finite maximum, since the searches have nothing to settle on without one.
 * Quantities must be greater than 0, as their logarithms are taken.
 */
#include "plate/detection_limit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace quelt::plate {

namespace {

constexpr double kLodProbability = 0.95;
constexpr int kMaxIterations = 200;
constexpr int kMaxHalvings = 60;
constexpr double kConverged = 1e-13;

// A level on the centred scale x = log10(quantity) - centre, which keeps the two coefficients
// of the logistic fit apart.
struct Centred {
  double x = 0;
  double n = 0;
  double y = 0;
};

struct Coefficients {
  double a = 0;
  double b = 0;
};

// Each branch raises e to a power of at most 0, so neither overflows; exp(eta) / (1 + exp(eta))
// alone would be infinity over infinity at eta = 1000.
double logistic(double eta) {
  return eta >= 0 ? 1.0 / (1.0 + std::exp(-eta)) : std::exp(eta) / (1.0 + std::exp(eta));
}

// log(logistic(eta)) without overflow.
double logOfLogistic(double eta) {
  return eta >= 0 ? -std::log1p(std::exp(-eta)) : eta - std::log1p(std::exp(eta));
}

double logLikelihood(std::span<const Centred> data, Coefficients at) {
  double sum = 0;
  for (const Centred& d : data) {
    const double eta = at.a + at.b * d.x;
    sum += d.y * logOfLogistic(eta) + (d.n - d.y) * logOfLogistic(-eta);
  }
  return sum;
}

// The Newton step: the information matrix solved against the score. None where the
// information is singular.
std::optional<Coefficients> newtonStep(std::span<const Centred> data, Coefficients at) {
  double saa = 0, sab = 0, sbb = 0, ua = 0, ub = 0;
  for (const Centred& d : data) {
    const double p = logistic(at.a + at.b * d.x);
    const double w = d.n * p * (1 - p);
    saa += w;
    sab += w * d.x;
    sbb += w * d.x * d.x;
    ua += d.y - d.n * p;
    ub += (d.y - d.n * p) * d.x;
  }
  const double det = saa * sbb - sab * sab;
  if (!(det > 0)) return std::nullopt;
  return Coefficients{(sbb * ua - sab * ub) / det, (saa * ub - sab * ua) / det};
}

// Whether a well was missed at a quantity above one at which a well was detected: only then
// does the logistic likelihood have a finite maximum.
bool detectionsOverlap(std::span<const DetectionCount> levels) {
  // Levels 1, 10 and 100 with 0, 4 and 8 of 8 wells detected give lowestHit = 10 and highestMiss =
  // 10: no overlap. One miss at 100 raises highestMiss to 100, and the wells overlap.
  double lowestHit = std::numeric_limits<double>::infinity();
  double highestMiss = -std::numeric_limits<double>::infinity();
  for (const DetectionCount& level : levels) {
    if (level.detected > 0) lowestHit = std::min(lowestHit, level.quantity);
    if (level.detected < level.wells) highestMiss = std::max(highestMiss, level.quantity);
  }
  return highestMiss > lowestHit;
}

std::vector<Centred> centred(std::span<const DetectionCount> levels, double& centre) {
  double sumX = 0, sumN = 0;
  for (const DetectionCount& level : levels) {
    sumX += level.wells * std::log10(level.quantity);
    sumN += level.wells;
  }
  // The mean is weighted by wells: 10 wells at quantity 10 and 30 at 100 give centre 1.75 and x of
  // -0.75 and 0.25.
  centre = sumX / sumN;
  std::vector<Centred> data;
  for (const DetectionCount& level : levels)
    if (level.wells > 0)
      data.push_back({std::log10(level.quantity) - centre, static_cast<double>(level.wells),
                      static_cast<double>(level.detected)});
  return data;
}

// d/dc of the one-hit log-likelihood, c = 1 / q0: falls from +infinity to below 0.
double oneHitSlope(std::span<const DetectionCount> levels, double c) {
  double sum = 0;
  for (const DetectionCount& level : levels) {
    const double missed = std::exp(-c * level.quantity);
    sum += level.detected * level.quantity * missed / -std::expm1(-c * level.quantity);
    sum -= (level.wells - level.detected) * level.quantity;
  }
  return sum;
}

bool partlyDetected(std::span<const DetectionCount> levels) {
  int wells = 0, detected = 0;
  for (const DetectionCount& level : levels) {
    wells += level.wells;
    detected += level.detected;
  }
  return detected > 0 && detected < wells;
}

} // namespace

std::optional<LogisticFit> fitLogistic(std::span<const DetectionCount> levels) {
  if (!detectionsOverlap(levels)) return std::nullopt;
  double centre = 0;
  const std::vector<Centred> data = centred(levels, centre);
  Coefficients at;
  double objective = logLikelihood(data, at);
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    const std::optional<Coefficients> step = newtonStep(data, at);
    if (!step) return std::nullopt;
    // Halve the step until the likelihood does not fall.
    double scale = 1;
    Coefficients next{at.a + step->a, at.b + step->b};
    double nextObjective = logLikelihood(data, next);
    // Written as !(>=), the test also counts a NaN likelihood as a fall, and the step is halved
    // again.
    for (int h = 0; h < kMaxHalvings && !(nextObjective >= objective); ++h) {
      scale /= 2;
      next = {at.a + scale * step->a, at.b + scale * step->b};
      nextObjective = logLikelihood(data, next);
    }
    if (!(nextObjective >= objective)) return std::nullopt;
    at = next;
    objective = nextObjective;
    // The fit is a + b * (log10(quantity) - centre), so the intercept on the plain scale is a - b
    // * centre.
    if (std::max(std::abs(scale * step->a), std::abs(scale * step->b)) < kConverged)
      return LogisticFit{at.a - at.b * centre, at.b};
  }
  return std::nullopt;
}

std::optional<double> fitOneHit(std::span<const DetectionCount> levels) {
  if (!partlyDetected(levels)) return std::nullopt;
  // The slope's zero, bracketed by doubling and then halved on log c to the last bit.
  double largest = 0;
  for (const DetectionCount& level : levels)
    largest = std::max(largest, level.quantity);
  // The slope falls as c grows, so just one of the two loops moves its end. With only 4 of 8 wells
  // detected at quantity 10, the start 0.1 is too high and low halves to 0.05; the root is ln 2 /
  // 10 = 0.0693, so q0 = 14.4.
  double low = 1 / largest, high = low;
  while (oneHitSlope(levels, low) <= 0)
    low /= 2;
  while (oneHitSlope(levels, high) > 0)
    high *= 2;
  for (int i = 0; i < 200 && high - low > low * 4 * std::numeric_limits<double>::epsilon(); ++i) {
    const double middle = std::sqrt(low * high);
    (oneHitSlope(levels, middle) > 0 ? low : high) = middle;
  }
  return 2 / (low + high);
}

DetectionLimit detectionLimit(std::span<const DetectionCount> levels) {
  DetectionLimit limit;
  const bool partly = std::any_of(levels.begin(), levels.end(), [](const DetectionCount& l) {
    return l.detected > 0 && l.detected < l.wells;
  });
  if (partly) {
    const double logOdds = std::log(kLodProbability / (1 - kLodProbability));
    if ((limit.logistic = fitLogistic(levels))) {
      // A curve that falls with quantity gives no limit: rule stays None and quantity empty,
      // though limit.logistic keeps the fit.
      if (!(limit.logistic->slope > 0)) return limit;
      limit.rule = LodRule::Logistic;
      // Solves intercept + slope * log10(quantity) = ln 19 = 2.944; intercept -2 and slope 3 give
      // 10^1.648, about 44.5.
      limit.quantity =
          std::pow(10.0, (logOdds - limit.logistic->intercept) / limit.logistic->slope);
    } else if ((limit.oneHitScale = fitOneHit(levels))) {
      limit.rule = LodRule::OneHit;
      limit.quantity = *limit.oneHitScale * std::log(1 / (1 - kLodProbability));
    }
    return limit;
  }
  std::optional<double> lowestFull;
  // A level without wells would pass as fully detected (0 of 0), hence the test for wells > 0.
  for (const DetectionCount& level : levels)
    if (level.wells > 0 && level.detected == level.wells &&
        (!lowestFull || level.quantity < *lowestFull))
      lowestFull = level.quantity;
  if (lowestFull) {
    limit.rule = LodRule::BelowLowestFull;
    limit.quantity = *lowestFull;
  }
  return limit;
}

} // namespace quelt::plate
