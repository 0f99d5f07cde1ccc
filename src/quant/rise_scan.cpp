#include "quant/rise_scan.h"

#include "numeric/order_statistics.h"
#include "numeric/running_minimum.h"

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

RiseScan scanForRise(std::span<const double> curve, const ScanRange& range) {
  RiseScan scan;
  const int n = static_cast<int>(curve.size());
  const int last = std::min(range.last, n - 1 - range.sustain);
  if (range.first < 0 || range.first + 2 * range.baselineMinimum > last) return scan;

  std::vector<double> sustained(curve.size());
  numeric::forwardMinimum(curve, range.sustain, sustained);
  numeric::PrefixQuantiles baseline(curve.subspan(static_cast<std::size_t>(range.first),
                                                  static_cast<std::size_t>(last - range.first)));
  GrowingLine line(curve, range.first);

  for (int i = range.first + 2 * range.baselineMinimum; i <= last; ++i) {
    while (baseline.size() < (i - range.first) / 2) {
      line.add(range.first + baseline.size());
      baseline.addNext();
    }
    const numeric::RobustSpread spread = numeric::robustSpread(baseline);
    const double trend = std::max(line.at(i), line.at(i + range.sustain));
    scan.median = spread.median;
    scan.sigma = spread.sigma;
    scan.threshold = std::max(spread.median, trend) + kThresholdSpreads * spread.sigma;
    scan.baselineSamples = baseline.size();
    if (sustained[static_cast<std::size_t>(i)] > scan.threshold) {
      scan.found = true;
      scan.candidate = i;
      return scan;
    }
  }
  return scan;
}

} // namespace quelt::quant
