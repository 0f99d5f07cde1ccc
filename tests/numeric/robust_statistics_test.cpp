/*
 * Checks quantiles over a growing prefix, a robust centre and spread, and a minimum over a forward
 * window. The first and last are compared exactly with a plain sort or scan, the spread with the
 * known parameters of generated noise. Fixed seeds start the generators from the same state on
 * each run.
 */
#include "numeric/order_statistics.h"
#include "numeric/running_minimum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace quelt::numeric {
namespace {

// The "type 7" quantile of a sorted copy: the reference the running version must match.
double referenceQuantile(std::vector<double> values, double q) {
  // Needs at least one value. With four values and q = 0.25, h is 0.75, so the result lies three
  // quarters of the way from the smallest to the second.
  std::sort(values.begin(), values.end());
  const double h = (static_cast<double>(values.size()) - 1) * q;
  const auto below = static_cast<std::size_t>(std::floor(h));
  // At q = 1 below is already the last index; the clamp keeps above inside the vector.
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (h - std::floor(h));
}

TEST(PrefixQuantiles, MatchesSortingEveryPrefix) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> level(0, 40); // many ties
  std::vector<double> values(300);
  for (double& v : values)
    v = level(random) * 0.25;
  PrefixQuantiles quantiles(values);
  for (std::size_t n = 1; n <= values.size(); ++n) {
    quantiles.addNext();
    const std::vector<double> prefix(values.begin(), values.begin() + static_cast<long>(n));
    for (double q : {0.0, 0.25, 0.5, 0.75, 1.0})
      ASSERT_EQ(quantiles.quantile(q), referenceQuantile(prefix, q)) << n << " " << q;
  }
  quantiles.addNext(); // past the end: nothing changes
  EXPECT_EQ(quantiles.size(), 300);
}

TEST(RobustSpread, IsTheStandardDeviationOfNormalNoiseAndIgnoresOutliers) {
  std::mt19937 random(3);
  std::normal_distribution<double> noise(5.0, 2.0);
  std::vector<double> values(20000);
  for (double& v : values)
    v = noise(random);
  const RobustSpread clean = robustSpread(values);
  EXPECT_NEAR(clean.median, 5.0, 0.05);
  EXPECT_NEAR(clean.sigma, 2.0, 0.05);
  // A tenth of wild values moves neither much.
  for (std::size_t i = 0; i < values.size(); i += 10)
    values[i] = 1e9;
  // With a tenth of the values far above the rest, the median becomes the 5/9 quantile of the
  // noise, about 0.28 above 5.
  const RobustSpread spiked = robustSpread(values);
  EXPECT_NEAR(spiked.median, 5.0, 0.3);
  EXPECT_NEAR(spiked.sigma, 2.0, 0.4);
}

TEST(ForwardMinimum, IsTheSmallestOfEachStretchAndNotANumberPastTheEnd) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> x(200);
  std::generate(x.begin(), x.end(), [&] { return uniform(random); });
  // Of 200 elements, span 199 leaves one full window, at index 0, and span 250 leaves none.
  for (int span : {0, 1, 7, 199, 250}) {
    std::vector<double> out(x.size());
    forwardMinimum(x, span, out);
    for (int i = 0; i < static_cast<int>(x.size()); ++i) {
      if (i + span < static_cast<int>(x.size())) {
        const auto first = x.begin() + i;
        ASSERT_EQ(out[static_cast<std::size_t>(i)], *std::min_element(first, first + span + 1))
            << span << " " << i;
      } else {
        ASSERT_TRUE(std::isnan(out[static_cast<std::size_t>(i)])) << span << " " << i;
      }
    }
  }
}

} // namespace
} // namespace quelt::numeric
