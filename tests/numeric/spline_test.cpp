#include "numeric/spline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace quelt::numeric {
namespace {

struct GoldenSpline {
  std::vector<double> x, y, at, expected;
};

GoldenSpline readGolden() {
  GoldenSpline g;
  std::ifstream in(test::sourcePath("tests/data/numeric/spline_natural.txt"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    double a = 0, b = 0;
    if (!(fields >> kind >> a >> b)) continue;
    if (kind == "knot") {
      g.x.push_back(a);
      g.y.push_back(b);
    } else if (kind == "value") {
      g.at.push_back(a);
      g.expected.push_back(b);
    }
  }
  return g;
}

std::vector<double> secondDerivatives(const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<double> y2(x.size(), -99.0);
  naturalSplineSecondDerivatives(x, y, y2);
  return y2;
}

TEST(NumericSpline, MatchesScipyNaturalSplineInsideAndBeyondTheKnots) {
  const GoldenSpline g = readGolden();
  ASSERT_EQ(g.x.size(), 14u);
  ASSERT_GT(g.at.size(), 150u);
  const auto y2 = secondDerivatives(g.x, g.y);
  EXPECT_EQ(y2.front(), 0.0);
  EXPECT_EQ(y2.back(), 0.0);
  for (std::size_t i = 0; i < g.at.size(); ++i) {
    SCOPED_TRACE(g.at[i]);
    EXPECT_TRUE(test::nearRelative(splineValue(g.x, g.y, y2, g.at[i]), g.expected[i], 1e-12, 1.0));
  }
}

TEST(NumericSpline, ReproducesAStraightLineOnUnevenKnots) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> gap(0.01, 3.0);
  std::vector<double> x{-4.0}, y;
  for (int i = 0; i < 40; ++i)
    x.push_back(x.back() + gap(random));
  for (const double v : x)
    y.push_back(2.0 - 0.75 * v);
  const auto y2 = secondDerivatives(x, y);
  for (const double d : y2)
    EXPECT_NEAR(d, 0.0, 1e-12);
  for (double at = x.front() - 5.0; at < x.back() + 5.0; at += 0.37)
    EXPECT_TRUE(test::nearRelative(splineValue(x, y, y2, at), 2.0 - 0.75 * at, 1e-12, 1.0)) << at;
}

TEST(NumericSpline, SequentialEvaluationEqualsSingleEvaluation) {
  const GoldenSpline g = readGolden();
  const auto y2 = secondDerivatives(g.x, g.y);
  SequentialSpline sequential(g.x, g.y, y2);
  // Dense steps, repeats, a jump over several knots, points beyond both ends and a step back.
  std::vector<double> at;
  for (double a = g.x.front() - 1.0; a < g.x[5]; a += 0.05)
    at.push_back(a);
  at.push_back(at.back());
  at.push_back(g.x[5]);
  at.push_back(g.x[11] + 0.01);
  at.push_back(g.x.back() + 2.0);
  at.push_back(g.x[2] + 0.3);
  for (double a = g.x[2] + 0.4; a < g.x.back() + 1.0; a += 0.11)
    at.push_back(a);
  for (const double a : at)
    EXPECT_EQ(sequential(a), splineValue(g.x, g.y, y2, a)) << a;
}

TEST(NumericSpline, FewKnots) {
  const std::vector<double> x1{2.0}, y1{5.0}, x2{1.0, 3.0}, y2v{1.0, 5.0};
  EXPECT_EQ(splineValue(x1, y1, secondDerivatives(x1, y1), 10.0), 5.0);
  const auto d = secondDerivatives(x2, y2v);
  EXPECT_EQ(splineValue(x2, y2v, d, 2.0), 3.0);
  EXPECT_EQ(splineValue(x2, y2v, d, 5.0), 9.0);
  EXPECT_TRUE(std::isnan(splineValue({}, {}, {}, 1.0)));
}

// The one-series sweep and walk as they were before several series shared their knots, kept
// here unchanged as the reference the shared-knot code must reproduce bit for bit.
namespace reference {

std::vector<double> secondDerivatives(std::span<const double> x, std::span<const double> y) {
  const std::size_t m = std::min(x.size(), y.size());
  std::vector<double> y2(m, 0.0);
  if (m < 3) return y2;
  std::vector<double> u(m, 0.0);
  double slopeBefore = (y[1] - y[0]) / (x[1] - x[0]);
  for (std::size_t i = 1; i + 1 < m; ++i) {
    const double slopeAfter = (y[i + 1] - y[i]) / (x[i + 1] - x[i]);
    const double inverseSpan = 1.0 / (x[i + 1] - x[i - 1]);
    const double sig = (x[i] - x[i - 1]) * inverseSpan;
    const double inverseP = 1.0 / (sig * y2[i - 1] + 2.0);
    y2[i] = (sig - 1.0) * inverseP;
    u[i] = (6.0 * (slopeAfter - slopeBefore) * inverseSpan - sig * u[i - 1]) * inverseP;
    slopeBefore = slopeAfter;
  }
  y2[m - 1] = 0.0;
  for (std::size_t i = m - 1; i-- > 1;)
    y2[i] = y2[i] * y2[i + 1] + u[i];
  return y2;
}

// The next value of a sweep whose last abscissa fell into `interval`.
double sequentialValue(std::span<const double> x, std::span<const double> y,
                       std::span<const double> y2, std::size_t& interval, double at) {
  const std::size_t m = x.size();
  if (m == 0) return std::numeric_limits<double>::quiet_NaN();
  if (m == 1) return y[0];
  if (at < x[interval] && interval > 0) {
    interval =
        static_cast<std::size_t>(std::upper_bound(x.begin() + 1, x.end() - 1, at) - x.begin()) - 1;
  } else {
    while (interval + 2 < m && at >= x[interval + 1])
      ++interval;
  }
  const std::size_t k = interval;
  const double h = x[k + 1] - x[k];
  const double b = (at - x[k]) / h;
  const double a = 1.0 - b;
  return a * y[k] + b * y[k + 1] +
         ((a * a * a - a) * y2[k] + (b * b * b - b) * y2[k + 1]) * (h * h) / 6.0;
}

} // namespace reference

// Equal bit for bit; a NaN matches any NaN (its payload carries no result).
::testing::AssertionResult sameBits(double actual, double expected) {
  if (std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected) ||
      (std::isnan(actual) && std::isnan(expected)))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hexfloat << actual << " != " << expected;
}

// Knots and six series over them: wide and irregular gaps, a few knots, values near the top of
// the range (finite and overflowing) and a NaN.
struct KnotFamily {
  std::string name;
  std::vector<double> x;
  std::vector<std::vector<double>> y;
};

std::vector<KnotFamily> knotFamilies() {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto family = [&](std::string name, std::vector<double> x, double scale) {
    KnotFamily f{std::move(name), std::move(x), {}};
    for (int s = 0; s < 6; ++s) {
      std::vector<double> y;
      for (const double t : f.x)
        y.push_back(scale * (std::sin(0.3 * t + s) + (s == 5 ? 0.0 : 0.2 * unit(random))));
      f.y.push_back(y);
    }
    return f;
  };
  std::vector<double> irregular{0.7};
  for (int i = 0; i < 300; ++i)
    irregular.push_back(irregular.back() + std::pow(10.0, 4.0 * unit(random) - 2.0));
  std::vector<KnotFamily> families{
      family("irregular", irregular, 1000.0),   family("one knot", {2.0}, 1.0),
      family("two knots", {1.0, 3.5}, 1.0),     family("three knots", {1.0, 1.5, 4.0}, 1.0),
      family("large finite", irregular, 1e150), family("overflowing", irregular, 1.7e308),
  };
  KnotFamily withNan = family("nan", irregular, 5.0);
  withNan.y[2][100] = std::numeric_limits<double>::quiet_NaN();
  families.push_back(withNan);
  return families;
}

TEST(SharedKnotSpline, SecondDerivativesEqualTheOneSeriesSweepBitForBit) {
  for (const KnotFamily& f : knotFamilies()) {
    for (std::size_t count = 1; count <= f.y.size(); ++count) {
      SCOPED_TRACE(f.name + ", series: " + std::to_string(count));
      std::vector<std::vector<double>> y2(count, std::vector<double>(f.x.size(), -99.0));
      std::vector<std::span<const double>> ys(f.y.begin(), f.y.begin() + count);
      std::vector<std::span<double>> y2s(y2.begin(), y2.end());
      std::vector<double> factors(f.x.size(), -99.0);
      naturalSplineSecondDerivatives(f.x, ys, y2s, factors);
      for (std::size_t s = 0; s < count; ++s) {
        const std::vector<double> expected = reference::secondDerivatives(f.x, f.y[s]);
        for (std::size_t i = 0; i < f.x.size(); ++i)
          ASSERT_TRUE(sameBits(y2[s][i], expected[i])) << "series " << s << " knot " << i;
      }
    }
    for (std::size_t s = 0; s < f.y.size(); ++s) {
      const std::vector<double> expected = reference::secondDerivatives(f.x, f.y[s]);
      const std::vector<double> alone = secondDerivatives(f.x, f.y[s]);
      for (std::size_t i = 0; i < f.x.size(); ++i)
        ASSERT_TRUE(sameBits(alone[i], expected[i])) << f.name << " series " << s << " knot " << i;
    }
  }
}

TEST(SharedKnotSpline, GridValuesEqualTheSequentialWalkBitForBit) {
  bool sawNonFinite = false;
  for (const KnotFamily& f : knotFamilies()) {
    std::vector<std::vector<double>> y2;
    for (const auto& y : f.y)
      y2.push_back(reference::secondDerivatives(f.x, y));
    // Grids finer and coarser than the knots, starting before and ending beyond them, with an
    // even and an odd number of samples.
    for (const double q : {0.37, 1.0, 3.3}) {
      for (const std::size_t first : {std::size_t{0}, std::size_t{1}}) {
        const auto end = static_cast<std::size_t>(std::ceil(f.x.back() * q)) + 4 + first;
        SCOPED_TRACE(f.name + ", q " + std::to_string(q) + ", first " + std::to_string(first));
        std::vector<std::vector<double>> out(f.y.size(), std::vector<double>(end + 2, -7.0));
        std::vector<std::span<const double>> ys(f.y.begin(), f.y.end());
        std::vector<std::span<const double>> y2s(y2.begin(), y2.end());
        std::vector<std::span<double>> outs(out.begin(), out.end());
        const bool finite = evaluateOnGrid(f.x, ys, y2s, q, first, end, outs);
        bool expectedFinite = true;
        double largest = 0; // of the values on the grid
        for (std::size_t s = 0; s < f.y.size(); ++s) {
          std::size_t interval = 0;
          for (std::size_t i = first; i < end; ++i) {
            const double expected = reference::sequentialValue(f.x, f.y[s], y2[s], interval,
                                                               static_cast<double>(i) / q);
            expectedFinite = expectedFinite && std::isfinite(expected);
            largest = std::max(largest, std::abs(expected));
            ASSERT_TRUE(sameBits(out[s][i], expected)) << "series " << s << " sample " << i;
          }
          for (const std::size_t untouched : {first - 1, end, end + 1}) {
            if (untouched < out[s].size()) {
              EXPECT_EQ(out[s][untouched], -7.0) << untouched;
            }
          }
        }
        EXPECT_EQ(finite, expectedFinite);
        sawNonFinite = sawNonFinite || !finite;
        // A bound on the magnitude: the largest value passes it, anything below it does not.
        if (finite) {
          EXPECT_TRUE(evaluateOnGrid(f.x, ys, y2s, q, first, end, outs, largest));
          EXPECT_FALSE(
              evaluateOnGrid(f.x, ys, y2s, q, first, end, outs, std::nextafter(largest, 0.0)));
        }
      }
    }
  }
  EXPECT_TRUE(sawNonFinite);
}

TEST(SharedKnotSpline, SequentialSplineEqualsTheReferenceWalkGoingBackAndForth) {
  const KnotFamily f = knotFamilies().front();
  const std::vector<double> y2 = secondDerivatives(f.x, f.y[0]);
  SequentialSpline sequential(f.x, f.y[0], y2);
  std::size_t interval = 0;
  std::mt19937 random(5);
  std::uniform_real_distribution<double> at(f.x.front() - 3.0, f.x.back() + 3.0);
  std::vector<double> points;
  for (int i = 0; i < 200; ++i)
    points.push_back(at(random));
  std::sort(points.begin() + 50, points.begin() + 150); // a stretch going forward
  for (const double a : points)
    ASSERT_TRUE(sameBits(sequential(a), reference::sequentialValue(f.x, f.y[0], y2, interval, a)))
        << a;
}

} // namespace
} // namespace quelt::numeric
