#pragma once

#include <span>
#include <vector>

namespace quelt::numeric {

// Quantiles of a growing first part of a fixed list of values. The values are ranked once;
// adding the next one and asking for a quantile then take O(log n) each, so a scan that
// widens its stretch one sample at a time stays O(n log n) in all. Values must be finite.
class PrefixQuantiles {
public:
  explicit PrefixQuantiles(std::span<const double> values);

  // Takes the next value of the list into the stretch; nothing once all are in.
  void addNext();
  int size() const { return count_; }
  // The q-quantile (0 <= q <= 1) of the values added so far, interpolated linearly between
  // order statistics (the usual "type 7" definition). At least one value must have been added.
  double quantile(double q) const;

private:
  double kthSmallest(int k) const;

  std::vector<double> sorted_;
  std::vector<int> rankOf_; // rank of values[i] in sorted_
  std::vector<int> tree_;   // counts of added values by rank (a Fenwick tree)
  int highestPowerOfTwo_ = 1;
  int count_ = 0;
};

// A robust centre and scale: the median, and the interquartile range divided by 1.349, which is
// the standard deviation for normally distributed values but ignores a quarter of outliers on
// either side.
struct RobustSpread {
  double median = 0;
  double sigma = 0;
};
RobustSpread robustSpread(const PrefixQuantiles& quantiles);
RobustSpread robustSpread(std::span<const double> values);

} // namespace quelt::numeric
