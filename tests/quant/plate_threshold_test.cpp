#include "quant/guarded_rise.h"
#include "quant/plate_threshold.h"
#include "rise_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quelt::quant {
namespace {

using test::logistic;
using test::riseSettings;
using test::SyntheticCurve;

constexpr double kNoise = 1e-3;
constexpr double kStep = SyntheticCurve::kStepMinutes;

SyntheticCurve well(double centre, double height, unsigned seed, double noise = kNoise) {
  return SyntheticCurve([=](double t) { return 1.0 + logistic(t, centre, 1.5, height); }, noise,
                        seed);
}

PlateThreshold judgePlate(const std::vector<SyntheticCurve>& curves) {
  std::vector<PlateWellCurves> wells;
  for (const SyntheticCurve& c : curves)
    wells.push_back({c.curves(), kStep});
  return plateThreshold(wells, riseSettings());
}

TEST(PlateThreshold, OneThresholdGivesEqualWellsTheirTimeShifts) {
  // Three wells of one amplitude, four minutes apart, and a well without template.
  const std::vector<SyntheticCurve> curves = {
      well(20, 0.5, 1), well(24, 0.5, 2), well(28, 0.5, 3),
      SyntheticCurve([](double) { return 1.0; }, kNoise, 4)};
  const PlateThreshold plate = judgePlate(curves);
  ASSERT_EQ(plate.wells.size(), 4u);
  // A tenth of the amplitude: still where the sigmoids grow exponentially.
  EXPECT_NEAR(plate.threshold, 0.05, 0.005);
  for (int k = 0; k < 3; ++k)
    ASSERT_TRUE(plate.wells[static_cast<std::size_t>(k)].ttp) << k;
  EXPECT_NEAR(*plate.wells[1].ttp - *plate.wells[0].ttp, 4.0, 2 * kStep);
  EXPECT_NEAR(*plate.wells[2].ttp - *plate.wells[0].ttp, 8.0, 2 * kStep);
  // The threshold lies where a logistic of width 1.5 stands a tenth up: 1.5 ln 9 before its
  // centre.
  EXPECT_NEAR(*plate.wells[0].ttp, 20.0 - 1.5 * std::log(9.0), 0.3);
  EXPECT_EQ(plate.wells[3].call, Call::Negative);
  EXPECT_FALSE(plate.wells[3].ttp);
}

TEST(PlateThreshold, TheLowestPlateauAndTheNoisiestWellSetTheBounds) {
  // The threshold must stay in the exponential phase of the well with the lowest plateau ...
  const PlateThreshold low = judgePlate({well(20, 0.5, 1), well(22, 0.1, 2)});
  EXPECT_NEAR(low.threshold, 0.01, 0.0015);
  ASSERT_TRUE(low.wells[0].ttp && low.wells[1].ttp);
  // ... and ten spreads above the noise of the noisiest, which wins where the two disagree.
  const PlateThreshold noisy = judgePlate({well(20, 0.5, 1), well(22, 0.1, 2, 5e-3)});
  EXPECT_NEAR(noisy.threshold, 10 * 5e-3, 0.02);
  EXPECT_GT(noisy.threshold, low.threshold);
}

TEST(PlateThreshold, FollowsTheScaleOfTheCountsAndNeedsAPositiveWell) {
  std::vector<SyntheticCurve> curves = {well(20, 0.5, 1), well(25, 0.5, 2)};
  const PlateThreshold plain = judgePlate(curves);
  for (SyntheticCurve& c : curves)
    for (std::size_t i = 0; i < c.level.size(); ++i) {
      c.level[i] = 1000 * c.level[i] + 5000;
      c.slope[i] *= 1000;
    }
  const PlateThreshold scaled = judgePlate(curves);
  EXPECT_NEAR(scaled.threshold, 1000 * plain.threshold, 1e-6 * scaled.threshold);
  for (std::size_t k = 0; k < 2; ++k)
    EXPECT_EQ(scaled.wells[k].crossing, plain.wells[k].crossing);

  const PlateThreshold none = judgePlate({SyntheticCurve([](double) { return 1.0; }, kNoise, 3)});
  EXPECT_TRUE(std::isnan(none.threshold));
  EXPECT_EQ(none.wells[0].call, Call::Negative);
  EXPECT_TRUE(judgePlate({}).wells.empty());
}

} // namespace
} // namespace quelt::quant
