#include "numeric/peak_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "test_support.h"

namespace quelt::numeric {
namespace {

// The detector written out directly: every window fitted on its own by solving the 3x3 normal
// equations in full (Cramer's rule), with no running sums and no use of the symmetry of v.
struct Quadratic {
  double a, b, c;
};

Quadratic directFit(const std::vector<double>& x, std::size_t s, int width) {
  using Real = long double; // extra digits where the hardware has them, to stand for the truth
  const Real m = 0.5L * (width - 1);
  Real p[5] = {0, 0, 0, 0, 0}, q[3] = {0, 0, 0};
  for (int u = 0; u < width; ++u) {
    const Real v = u - m, y = x[s + static_cast<std::size_t>(u)];
    Real power = 1.0;
    for (int k = 0; k < 5; ++k, power *= v) {
      p[k] += power;
      if (k < 3) q[k] += power * y;
    }
  }
  auto det = [](Real a00, Real a01, Real a02, Real a10, Real a11, Real a12, Real a20, Real a21,
                Real a22) {
    return a00 * (a11 * a22 - a12 * a21) - a01 * (a10 * a22 - a12 * a20) +
           a02 * (a10 * a21 - a11 * a20);
  };
  const Real d = det(p[0], p[1], p[2], p[1], p[2], p[3], p[2], p[3], p[4]);
  return {static_cast<double>(det(q[0], p[1], p[2], q[1], p[2], p[3], q[2], p[3], p[4]) / d),
          static_cast<double>(det(p[0], q[0], p[2], p[1], q[1], p[3], p[2], q[2], p[4]) / d),
          static_cast<double>(det(p[0], p[1], q[0], p[1], p[2], q[1], p[2], p[3], q[2]) / d)};
}

std::vector<Peak> directPeaks(const std::vector<double>& x, double threshold, int width) {
  std::vector<Peak> peaks;
  const auto w = static_cast<std::size_t>(width);
  const double m = 0.5 * (width - 1);
  for (std::size_t s = 1; s + w <= x.size(); ++s) {
    const Quadratic before = directFit(x, s - 1, width), now = directFit(x, s, width);
    if (!(before.b > 0 && now.b <= 0)) continue;
    const double location = static_cast<double>(s) - 1 + m + before.b / (before.b - now.b);
    const double v = location - (static_cast<double>(s) + m);
    const double amplitude = now.a + now.b * v + now.c * v * v;
    if (amplitude >= threshold) peaks.push_back({location, amplitude, 2 * now.c});
  }
  return peaks;
}

void expectSamePeaks(const std::vector<Peak>& got, const std::vector<Peak>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR_REL(got[i].location, want[i].location, 1e-9);
    EXPECT_NEAR_REL(got[i].amplitude, want[i].amplitude, 1e-9);
    EXPECT_TRUE(test::nearRelative(got[i].secondDerivative, want[i].secondDerivative, 1e-9,
                                   1e-6 * std::abs(want[i].amplitude)));
  }
}

std::vector<double> gaussians(std::size_t n, std::vector<std::pair<double, double>> bumps,
                              double sigma = 6.0) {
  std::vector<double> x(n, 0.0);
  for (std::size_t i = 0; i < n; ++i)
    for (const auto& [centre, height] : bumps) {
      const double d = (static_cast<double>(i) - centre) / sigma;
      x[i] += height * std::exp(-0.5 * d * d);
    }
  return x;
}

TEST(NumericPeakDetector, FindsABumpAtAFractionalLocation) {
  for (const int width : {5, 11, 12}) {
    for (const double centre : {200.13, 200.25, 200.77}) {
      SCOPED_TRACE(std::to_string(width) + " at " + std::to_string(centre));
      const auto x = gaussians(400, {{centre, 80.0}});
      const auto peaks = detectPeaks(x, 10.0, width);
      ASSERT_EQ(peaks.size(), 1u);
      EXPECT_NEAR(peaks[0].location, centre, 0.05);
      // The height is the fitted quadratic's, a little under the true top for a wide window.
      EXPECT_LT(peaks[0].amplitude, 80.0);
      EXPECT_GT(peaks[0].amplitude, 60.0);
      EXPECT_LT(peaks[0].secondDerivative, 0.0);
      // The reported window is the later of the pair, the one whose centre is at or past the peak.
      const double m = 0.5 * (width - 1);
      const auto s = static_cast<std::size_t>(std::ceil(peaks[0].location - m));
      const Quadratic q = directFit(x, s, width);
      const double v = peaks[0].location - (static_cast<double>(s) + m);
      EXPECT_NEAR_REL(peaks[0].amplitude, q.a + q.b * v + q.c * v * v, 1e-12);
      EXPECT_NEAR_REL(peaks[0].secondDerivative, 2 * q.c, 1e-9);
    }
  }
}

TEST(NumericPeakDetector, ThresholdSelectsPeaksInIncreasingLocation) {
  const auto x = gaussians(1000, {{700.6, 100.0}, {300.25, 40.0}, {500.0, 70.0}});
  const auto all = detectPeaks(x, 10.0, 9);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_NEAR(all[0].location, 300.25, 0.05);
  EXPECT_NEAR(all[1].location, 500.0, 0.05);
  EXPECT_NEAR(all[2].location, 700.6, 0.05);

  const auto high = detectPeaks(x, 50.0, 9);
  ASSERT_EQ(high.size(), 2u);
  EXPECT_EQ(high[0].location, all[1].location);
  EXPECT_EQ(high[1].location, all[2].location);
  // The threshold applies to the fitted height itself: exactly that height still counts.
  EXPECT_EQ(detectPeaks(x, all[1].amplitude, 9).size(), 2u);
  EXPECT_EQ(detectPeaks(x, std::nextafter(all[2].amplitude, 1e9), 9).size(), 0u);
}

TEST(NumericPeakDetector, NoiseBelowTheThresholdGivesNothing) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  std::vector<double> x(5000);
  for (double& v : x)
    v = noise(random);
  EXPECT_FALSE(detectPeaks(x, -10.0, 7).empty()); // the noise has maxima of its own
  double highest = 0;
  for (const Peak& p : detectPeaks(x, -10.0, 7))
    highest = std::max(highest, p.amplitude);
  EXPECT_TRUE(detectPeaks(x, highest + 0.01, 7).empty());
  EXPECT_TRUE(detectPeaks(x, 2.0, 7).empty());
}

TEST(NumericPeakDetector, NeedsAWholeWindowEitherSideOfTheMaximum) {
  const int width = 11; // centres run from 5 to n - 6
  for (const double centre : {1.0, 3.5, 95.0, 98.0}) {
    const auto x = gaussians(100, {{centre, 50.0}}, 3.0);
    EXPECT_TRUE(detectPeaks(x, 1.0, width).empty()) << centre;
  }
  // Short inputs: W samples give no pair of windows, W + 1 give exactly one.
  const std::vector<double> rise{0.0, 1.0, 0.9}, riseFall{0.0, 1.0, 0.9, 0.0};
  EXPECT_TRUE(detectPeaks(rise, 0.0, 3).empty());
  const auto one = detectPeaks(riseFall, 0.0, 3);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NEAR(one[0].location, 1.0 + 0.45 / (0.45 + 0.5), 1e-15);
  // Widths under three cannot fit a quadratic.
  EXPECT_TRUE(detectPeaks(riseFall, 0.0, 2).empty());
  EXPECT_TRUE(detectPeaks({}, 0.0, 3).empty());
}

TEST(NumericPeakDetector, NonFiniteSamplesSilenceOnlyTheWindowsHoldingThem) {
  const int width = 9;
  const auto clean = gaussians(600, {{150.4, 50.0}, {300.0, 60.0}, {450.7, 70.0}});
  const auto reference = detectPeaks(clean, 5.0, width);
  ASSERT_EQ(reference.size(), 3u);
  for (const double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    auto x = clean;
    x[302] = bad;
    const auto peaks = detectPeaks(x, 5.0, width);
    ASSERT_EQ(peaks.size(), 2u);
    // Both neighbours are unchanged to the last bit: the sums restart cleanly after the gap.
    EXPECT_EQ(peaks[0].location, reference[0].location);
    EXPECT_EQ(peaks[1].location, reference[2].location);
    EXPECT_EQ(peaks[1].amplitude, reference[2].amplitude);
  }
  // A sample just outside every window pair of the middle peak leaves it alone.
  auto x = clean;
  x[250] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(detectPeaks(x, 5.0, width).size(), 3u);
}

// The windows are scanned in two halves side by side, split at a restart of the running sums
// (a multiple of 32 windows, about half way). A peak where the halves meet, and a non-finite
// sample beside that point, come out as from one scan.
TEST(NumericPeakDetector, APeakWhereTheTwoHalvesOfTheScanMeetIsFoundOnce) {
  const int width = 9;
  const double half = 0.5 * (width - 1);
  int atSeam = 0;
  for (const std::size_t n : {200u, 263u}) {
    const std::size_t seam = (n - width + 1) / 2 / 32 * 32;
    for (double offset = -1.9; offset < 2.0; offset += 0.35) { // never a whole sample: no tie
      SCOPED_TRACE(testing::Message() << n << " samples, maximum at the seam " << offset);
      const auto x = gaussians(n, {{static_cast<double>(seam) + half + offset, 50.0}});
      const auto want = directPeaks(x, 5.0, width);
      ASSERT_EQ(want.size(), 1u);
      if (want[0].location > static_cast<double>(seam) - 1 + half &&
          want[0].location <= static_cast<double>(seam) + half)
        ++atSeam; // found where the slope turns between the last window before and the first after
      expectSamePeaks(detectPeaks(x, 5.0, width), want);
      for (const std::size_t bad : {seam - 1, seam, seam + width - 1, seam + width}) {
        SCOPED_TRACE(bad);
        auto gapped = x;
        gapped[bad] = std::numeric_limits<double>::quiet_NaN();
        const auto wantGapped = directPeaks(gapped, 5.0, width);
        expectSamePeaks(detectPeaks(gapped, 5.0, width), wantGapped);
        gapped[bad] = -std::numeric_limits<double>::infinity(); // silences the same windows
        expectSamePeaks(detectPeaks(gapped, 5.0, width), wantGapped);
      }
    }
  }
  EXPECT_GE(atSeam, 2);
}

TEST(NumericPeakDetector, RunningSumsMatchADirectFitOverALongNoisySignal) {
  std::mt19937 random(5);
  std::normal_distribution<double> noise(0.0, 2.0);
  std::vector<double> x(32000);
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i);
    // Small structure on a large, wandering level is the hard case for cancelling sums.
    x[i] = 5000.0 + 4000.0 * std::sin(t / 3000.0) + 40.0 * std::sin(t / 300.0) +
           15.0 * std::sin(t / 23.0) + noise(random);
  }
  for (const int width : {7, 50}) {
    SCOPED_TRACE(width);
    const auto peaks = detectPeaks(x, -1e300, width);
    ASSERT_GT(peaks.size(), 40u);
    expectSamePeaks(peaks, directPeaks(x, -1e300, width));
  }
}

TEST(NumericPeakDetector, WideWindowsOnALargeLevelMatchADirectFit) {
  // The search's own shape: windows of 240 and more on a large, slowly rising level with small
  // bumps and noise, and gaps of non-finite samples the sums have to restart after.
  std::mt19937 random(11);
  std::normal_distribution<double> noise(0.0, 0.05);
  std::vector<double> x(6000);
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i);
    x[i] = 20000.0 + 0.01 * t + 3.0 * std::sin(t / 60.0) + 0.4 * std::sin(t / 17.0) + noise(random);
  }
  auto gapped = x;
  gapped[1500] = std::numeric_limits<double>::quiet_NaN();
  gapped[3333] = std::numeric_limits<double>::infinity();
  gapped[3334] = std::numeric_limits<double>::quiet_NaN();
  for (const auto* data : {&x, &gapped}) {
    for (const int width : {240, 241, 263}) {
      SCOPED_TRACE(std::to_string(width) + (data == &x ? "" : " gapped"));
      const auto peaks = detectPeaks(*data, -1e300, width);
      const auto want = directPeaks(*data, -1e300, width);
      ASSERT_GT(want.size(), 10u);
      expectSamePeaks(peaks, want);
      // Height and curvature agree with the direct fit to near the last digit: the height to
      // that of the level, the curvature, thousands of times smaller, to its own.
      for (std::size_t i = 0; i < peaks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR_REL(peaks[i].amplitude, want[i].amplitude, 1e-13);
        EXPECT_NEAR_REL(peaks[i].secondDerivative, want[i].secondDerivative, 1e-9);
      }
    }
  }
}

TEST(NumericPeakDetector, RoundLocationRoundsHalvesUp) {
  const std::pair<double, long> cases[] = {{2.5, 3},    {2.4999, 2},      {-0.5, 0},
                                           {-0.51, -1}, {31999.7, 32000}, {0.0, 0}};
  for (const auto& [location, index] : cases)
    EXPECT_EQ(roundLocation(location), index) << location;
}

} // namespace
} // namespace quelt::numeric
