/*
 * Checks natural splines against stored reference values and straight lines, and their evaluators
 * against each other. Second derivatives are computed first and then passed, with the knots, to
 * the one-off evaluation, the stateful walker or the grid evaluation of several series. The walker
 * and the grid must agree exactly with their simpler counterparts, not just within a tolerance.
 */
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

// Skips a line that does not begin with a word and two numbers, and ignores other kinds. If the
// file cannot be opened the vectors stay empty, which the size assertions of the first test catch.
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
  // The fill of -99 exposes an element the sweep leaves unwritten; a zero could pass for a correct
  // natural end.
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
  // The range starts 5 before the first knot and runs almost 5 past the last, so extrapolation
  // must keep the slope of -0.75.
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
  // Comes back from beyond the last knot, so a walker that could only move forward would be in the
  // wrong interval.
  at.push_back(g.x[2] + 0.3);
  for (double a = g.x[2] + 0.4; a < g.x.back() + 1.0; a += 0.11)
    at.push_back(a);
  for (const double a : at)
    EXPECT_EQ(sequential(a), splineValue(g.x, g.y, y2, a)) << a;
}

TEST(NumericSpline, FewKnots) {
  const std::vector<double> x1{2.0}, y1{5.0}, x2{1.0, 3.0}, y2v{1.0, 5.0};
  // One knot gives a constant.
  EXPECT_EQ(splineValue(x1, y1, secondDerivatives(x1, y1), 10.0), 5.0);
  const auto d = secondDerivatives(x2, y2v);
  // The line through (1, 1) and (3, 5) has slope 2, hence 3 at 2 and, past the last knot, 9 at 5.
  EXPECT_EQ(splineValue(x2, y2v, d, 2.0), 3.0);
  EXPECT_EQ(splineValue(x2, y2v, d, 5.0), 9.0);
  EXPECT_TRUE(std::isnan(splineValue({}, {}, {}, 1.0)));
}

// Several series over one set of knots: each as the one-series sweep and walk give it, and the
// bound on the magnitude passed by the largest value on the grid and by nothing below it.
TEST(NumericSpline, SeriesOverSharedKnotsComeOutAsAloneWithinABound) {
  std::vector<double> x;
  // The knots increase strictly: the sine term changes by less than 0.1 per step, against 0.3.
  for (int i = 0; i < 40; ++i)
    x.push_back(0.3 * i + 0.1 * std::sin(i));
  std::vector<std::vector<double>> y(3);
  for (std::size_t s = 0; s < y.size(); ++s)
    for (const double t : x)
      y[s].push_back(std::pow(10.0, static_cast<double>(s)) * std::cos(t + static_cast<double>(s)));
  std::vector<std::vector<double>> y2(3, std::vector<double>(x.size())),
      out(3, std::vector<double>(50));
  // These spans view the vectors' storage, so y, y2 and out must not be resized while they are in
  // use.
  const std::vector<std::span<const double>> ys(y.begin(), y.end());
  const std::vector<std::span<double>> y2s(y2.begin(), y2.end());
  std::vector<double> factors(x.size());
  naturalSplineSecondDerivatives(x, ys, y2s, factors);
  const std::vector<std::span<const double>> y2In(y2.begin(), y2.end());
  const std::vector<std::span<double>> outs(out.begin(), out.end());
  const double q = 4.0;
  // Index i stands for i / q and 47 is exclusive, so the points run from 0.25 to 11.5.
  ASSERT_TRUE(evaluateOnGrid(x, ys, y2In, q, 1, 47, outs));
  double largest = 0;
  for (std::size_t s = 0; s < y.size(); ++s) {
    const auto alone = secondDerivatives(x, y[s]);
    EXPECT_EQ(y2[s], alone);
    SequentialSpline spline(x, y[s], alone);
    for (std::size_t i = 1; i < 47; ++i) {
      EXPECT_EQ(out[s][i], spline(static_cast<double>(i) / q)) << s << " " << i;
      largest = std::max(largest, std::abs(out[s][i]));
    }
  }
  EXPECT_TRUE(evaluateOnGrid(x, ys, y2In, q, 1, 47, outs, largest));
  // The next double below the largest magnitude must already fail, while the largest itself
  // passes: the bound is inclusive.
  EXPECT_FALSE(evaluateOnGrid(x, ys, y2In, q, 1, 47, outs, std::nextafter(largest, 0.0)));
}

} // namespace
} // namespace quelt::numeric
