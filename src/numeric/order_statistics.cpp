#include "numeric/order_statistics.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quelt::numeric {

namespace {

// Interquartile range of a normal distribution in standard deviations.
constexpr double kQuartileRangePerSigma = 1.3489795003921634;

} // namespace

PrefixQuantiles::PrefixQuantiles(std::span<const double> values)
    : sorted_(values.size()), rankOf_(values.size()), tree_(values.size() + 1, 0) {
  // Equal values take consecutive ranks in list order, so every rank is used once.
  std::vector<std::pair<double, int>> order(values.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    order[i] = {values[i], static_cast<int>(i)};
  std::sort(order.begin(), order.end());
  for (std::size_t r = 0; r < order.size(); ++r) {
    sorted_[r] = order[r].first;
    rankOf_[static_cast<std::size_t>(order[r].second)] = static_cast<int>(r);
  }
  while (highestPowerOfTwo_ * 2 <= static_cast<int>(values.size()))
    highestPowerOfTwo_ *= 2;
}

void PrefixQuantiles::addNext() {
  if (count_ >= static_cast<int>(rankOf_.size())) return;
  const int n = static_cast<int>(rankOf_.size());
  for (int i = rankOf_[static_cast<std::size_t>(count_)] + 1; i <= n; i += i & -i)
    ++tree_[static_cast<std::size_t>(i)];
  ++count_;
}

// The k-th smallest (from 0) of the added values: descend the tree by powers of two.
double PrefixQuantiles::kthSmallest(int k) const {
  const int n = static_cast<int>(rankOf_.size());
  int position = 0;
  int remaining = k + 1;
  for (int step = highestPowerOfTwo_; step > 0; step /= 2) {
    const int next = position + step;
    if (next <= n && tree_[static_cast<std::size_t>(next)] < remaining) {
      position = next;
      remaining -= tree_[static_cast<std::size_t>(next)];
    }
  }
  return sorted_[static_cast<std::size_t>(position)];
}

double PrefixQuantiles::quantile(double q) const {
  const double h = (count_ - 1) * q;
  const int below = static_cast<int>(std::floor(h));
  const int above = std::min(below + 1, count_ - 1);
  const double lower = kthSmallest(below);
  return lower + (kthSmallest(above) - lower) * (h - below);
}

RobustSpread robustSpread(const PrefixQuantiles& quantiles) {
  return {quantiles.quantile(0.5),
          (quantiles.quantile(0.75) - quantiles.quantile(0.25)) / kQuartileRangePerSigma};
}

namespace {

// The q-quantile of values as PrefixQuantiles::quantile gives it, by selection: the k-th and the
// next order statistic, without sorting them all.
double selectQuantile(std::vector<double>& values, double q) {
  const int count = static_cast<int>(values.size());
  const double h = (count - 1) * q;
  const int below = static_cast<int>(std::floor(h));
  const auto k = values.begin() + below;
  std::nth_element(values.begin(), k, values.end());
  const double lower = *k;
  const double upper = below + 1 < count ? *std::min_element(k + 1, values.end()) : lower;
  return lower + (upper - lower) * (h - below);
}

} // namespace

RobustSpread robustSpread(std::span<const double> values) {
  if (values.empty()) return {};
  std::vector<double> work(values.begin(), values.end());
  const double median = selectQuantile(work, 0.5);
  const double upper = selectQuantile(work, 0.75);
  const double lower = selectQuantile(work, 0.25);
  return {median, (upper - lower) / kQuartileRangePerSigma};
}

} // namespace quelt::numeric
