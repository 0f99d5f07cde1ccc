#include "quant/rise_scan.h"

#include "numeric/order_statistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quelt::quant {

namespace {

// Least-squares straight line through a growing stretch, from running sums. Times are sample
// offsets from the stretch start and values are offsets from its first value, which keeps the
// sums small whatever the curve's level.
class GrowingLine {
public:
  GrowingLine(std::span<const double> curve, int first) : curve_(curve), first_(first) {}

  void add(int i) {
    const double u = i - first_;
    const double v = curve_[static_cast<std::size_t>(i)] - origin();
    ++n_;
    su_ += u;
    sv_ += v;
    suu_ += u * u;
    suv_ += u * v;
  }
  // The line's value at sample i.
  double at(int i) const {
    const double denominator = n_ * suu_ - su_ * su_;
    const double slope = denominator > 0 ? (n_ * suv_ - su_ * sv_) / denominator : 0.0;
    const double intercept = (sv_ - slope * su_) / n_;
    return origin() + intercept + slope * (i - first_);
  }

private:
  double origin() const { return curve_[static_cast<std::size_t>(first_)]; }

  std::span<const double> curve_;
  int first_;
  double n_ = 0, su_ = 0, sv_ = 0, suu_ = 0, suv_ = 0;
};

// The baseline of the candidates: the first half of the window before them, its median and
// spread, its short-scale wiggle and its straight line. The processed curves hold many samples
// per peak fit, far more than independent values, so the baseline takes every `step`-th sample
// (sixteen per peak fit) and its quantiles are refreshed every eighth of a peak fit; the
// figures hardly move in between, and long runs stay fast.
class Baseline {
public:
  Baseline(std::span<const double> curve, const ScanRange& range, int last)
      : curve_(curve), first_(range.first), step_(std::max(1, range.sustain / 16)),
        lag_(std::max(1, range.sustain / 2)), levels_(levelSamples(last)),
        wiggles_(wiggleSamples(last)), line_(curve, range.first) {}

  // Grows the stretch to the first half of the window before sample i.
  void growFor(int i) {
    const int end = first_ + (i - first_) / 2; // one past the stretch
    while (positionOf(levels_.size()) < end && levels_.size() < levelCount_) {
      line_.add(positionOf(levels_.size()));
      levels_.addNext();
    }
    while (positionOf(wiggles_.size()) + lag_ < end && wiggles_.size() < wiggleCount_)
      wiggles_.addNext();
    spread_ = numeric::robustSpread(levels_);
    // Steps between samples a lag apart hold the noise without the drift: a short stretch whose
    // levels happen to lie close together still shows how much the curve wiggles.
    if (wiggles_.size() > 0)
      spread_.sigma =
          std::max(spread_.sigma, numeric::robustSpread(wiggles_).sigma / std::sqrt(2.0));
  }

  const numeric::RobustSpread& spread() const { return spread_; }
  int samples() const { return levels_.size(); }
  double trendAt(int i) const { return line_.at(i); }

private:
  int positionOf(int k) const { return first_ + k * step_; }
  double at(int i) const { return curve_[static_cast<std::size_t>(i)]; }

  // The samples the stretch can ever take: up to the first half of the window.
  std::vector<double> levelSamples(int last) {
    std::vector<double> values;
    for (int p = first_; p <= first_ + (last - first_) / 2; p += step_)
      values.push_back(at(p));
    levelCount_ = static_cast<int>(values.size());
    return values;
  }
  std::vector<double> wiggleSamples(int last) {
    std::vector<double> values;
    for (int p = first_; p + lag_ <= first_ + (last - first_) / 2; p += step_)
      values.push_back(at(p + lag_) - at(p));
    wiggleCount_ = static_cast<int>(values.size());
    return values;
  }

  std::span<const double> curve_;
  int first_;
  int step_;
  int lag_;
  int levelCount_ = 0;
  int wiggleCount_ = 0;
  numeric::PrefixQuantiles levels_;
  numeric::PrefixQuantiles wiggles_;
  GrowingLine line_;
  numeric::RobustSpread spread_;
};

} // namespace

RiseScan scanForRise(std::span<const double> curve, std::span<const double> sustained,
                     const ScanRange& range) {
  RiseScan scan;
  const int n = static_cast<int>(curve.size());
  const int last = std::min(range.last, n - 1 - range.sustain);
  const int firstCandidate = range.first + 2 * range.baselineMinimum;
  if (range.first < 0 || firstCandidate > last) return scan;

  Baseline baseline(curve, range, last);
  const int refresh = std::max(1, range.sustain / 8);

  for (int i = firstCandidate; i <= last; ++i) {
    if ((i - firstCandidate) % refresh == 0) baseline.growFor(i);
    const numeric::RobustSpread& spread = baseline.spread();
    // The line may rise or fall: the higher of its values over the sustained stretch.
    const double trend = std::max(baseline.trendAt(i), baseline.trendAt(i + range.sustain));
    scan.median = spread.median;
    scan.sigma = spread.sigma;
    scan.threshold = std::max(spread.median, trend) + kThresholdSpreads * spread.sigma;
    scan.baselineSamples = baseline.samples();
    if (sustained[static_cast<std::size_t>(i)] > scan.threshold) {
      scan.found = true;
      scan.candidate = i;
      return scan;
    }
  }
  return scan;
}

} // namespace quelt::quant
