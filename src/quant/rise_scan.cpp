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

} // namespace

// The baseline of the candidates: the first half of the window before them, its median and
// spread, its short-scale wiggle and its straight line. The processed curves hold many samples
// per peak fit, far more than independent values, so the baseline takes every `step`-th sample
// (sixteen per peak fit) and its quantiles are refreshed every eighth of a peak fit; the
// figures hardly move in between, and long runs stay fast.
class RiseScanner::Baseline {
public:
  Baseline(std::span<const double> curve, const ScanRange& range, int last)
      : curve_(curve), left_(range.leftOut), first_(range.first),
        step_(std::max(1, range.sustain / 16)), lag_(std::max(1, range.sustain / 2)),
        minimum_(samplesBefore(range.first + range.baselineMinimum)), levels_(levelSamples(last)),
        wiggles_(wiggleSamples(last)), line_(curve, range.first) {}

  // Grows the stretch to the first half of the window before sample i. Where samples are left
  // out, it reaches further, to as many samples as it would hold without them (never to i).
  void growFor(int i) {
    const int end = first_ + (i - first_) / 2; // one past the stretch
    const int levels = std::min(levelCount_, samplesBefore(end));
    while (levels_.size() < levels && positionOf(levelAt_, levels_.size()) < i) {
      line_.add(positionOf(levelAt_, levels_.size()));
      levels_.addNext();
    }
    const int wiggles = std::min(wiggleCount_, samplesBefore(end - lag_));
    while (wiggles_.size() < wiggles && positionOf(wiggleAt_, wiggles_.size()) + lag_ < i)
      wiggles_.addNext();
    if (levels_.size() == 0) return;
    spread_ = numeric::robustSpread(levels_);
    // Steps between samples a lag apart hold the noise without the drift: a short stretch whose
    // levels happen to lie close together still shows how much the curve wiggles.
    if (wiggles_.size() > 0)
      spread_.sigma =
          std::max(spread_.sigma, numeric::robustSpread(wiggles_).sigma / std::sqrt(2.0));
  }

  const numeric::RobustSpread& spread() const { return spread_; }
  int samples() const { return levels_.size(); }
  // As many samples as the shortest baseline holds (fewer only where samples are left out).
  bool enough() const { return levels_.size() >= minimum_; }
  double trendAt(int i) const { return line_.at(i); }

private:
  static int positionOf(const std::vector<int>& positions, int k) {
    return positions[static_cast<std::size_t>(k)];
  }
  double at(int i) const { return curve_[static_cast<std::size_t>(i)]; }
  bool leftOut(int i) const { return !left_.empty() && left_[static_cast<std::size_t>(i)] != 0; }

  // Sampled positions from the stretch's start to before `end`.
  int samplesBefore(int end) const { return std::max(0, (end - first_ + step_ - 1) / step_); }

  // The samples the stretch can ever take: up to the first half of the window, and as far
  // beyond as samples are left out.
  std::vector<double> levelSamples(int last) {
    std::vector<double> values;
    const int wanted = samplesBefore(first_ + (last - first_) / 2 + 1);
    for (int p = first_; p <= last && static_cast<int>(values.size()) < wanted; p += step_)
      if (!leftOut(p)) {
        levelAt_.push_back(p);
        values.push_back(at(p));
      }
    levelCount_ = static_cast<int>(values.size());
    return values;
  }
  std::vector<double> wiggleSamples(int last) {
    std::vector<double> values;
    const int wanted = samplesBefore(first_ + (last - first_) / 2 + 1 - lag_);
    for (int p = first_; p + lag_ <= last && static_cast<int>(values.size()) < wanted; p += step_)
      if (!leftOut(p) && !leftOut(p + lag_)) {
        wiggleAt_.push_back(p);
        values.push_back(at(p + lag_) - at(p));
      }
    wiggleCount_ = static_cast<int>(values.size());
    return values;
  }

  std::span<const double> curve_;
  std::span<const unsigned char> left_;
  int first_;
  int step_;
  int lag_;
  int minimum_;
  int levelCount_ = 0;
  int wiggleCount_ = 0;
  std::vector<int> levelAt_;
  std::vector<int> wiggleAt_;
  numeric::PrefixQuantiles levels_;
  numeric::PrefixQuantiles wiggles_;
  GrowingLine line_;
  numeric::RobustSpread spread_;
};

RiseScanner::RiseScanner(std::span<const double> curve, std::span<const double> sustained,
                         const ScanRange& range)
    : sustained_(sustained), firstCandidate_(range.first + 2 * range.baselineMinimum),
      last_(std::min(range.last, static_cast<int>(curve.size()) - 1 - range.sustain)),
      refresh_(std::max(1, range.sustain / 8)), sustain_(range.sustain) {
  if (range.first >= 0 && firstCandidate_ <= last_)
    baseline_ = std::make_unique<Baseline>(curve, range, last_);
}

RiseScanner::~RiseScanner() = default;

RiseScan RiseScanner::next(int from) {
  RiseScan& scan = scan_;
  scan.found = false;
  if (!baseline_) return scan;
  const int start = std::max({from, firstCandidate_, tried_ + 1});
  Baseline& baseline = *baseline_;
  // Between two refreshes: the figures of the last refresh, as a scan from the start has them.
  if ((start - firstCandidate_) % refresh_ != 0 && start <= last_)
    baseline.growFor(start - (start - firstCandidate_) % refresh_);

  for (int i = start; i <= last_; ++i) {
    tried_ = i;
    if ((i - firstCandidate_) % refresh_ == 0) baseline.growFor(i);
    const numeric::RobustSpread& spread = baseline.spread();
    // The line may rise or fall: the higher of its values over the sustained stretch.
    const double trend = std::max(baseline.trendAt(i), baseline.trendAt(i + sustain_));
    scan.median = spread.median;
    scan.sigma = spread.sigma;
    scan.threshold = std::max(spread.median, trend) + kThresholdSpreads * spread.sigma;
    scan.baselineSamples = baseline.samples();
    if (baseline.enough() && sustained_[static_cast<std::size_t>(i)] > scan.threshold) {
      scan.found = true;
      scan.candidate = i;
      return scan;
    }
  }
  return scan;
}

RiseScan scanForRise(std::span<const double> curve, std::span<const double> sustained,
                     const ScanRange& range) {
  return RiseScanner(curve, sustained, range).next(0);
}

} // namespace quelt::quant
