/*
 * Holds resampleSeries, which resamples several series over the same times in one call, against
 * resampleAlone, which does one series at a time with the plain spline. Both run on the irregular
 * series made by group, and the results must agree in every bit, not just within a tolerance. The
 * second test checks which inputs are refused.
 */
#include "import/resampling.h"

#include "numeric/spline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace quelt::importing {
namespace {

// One series resampled on its own, the way the loader did it before series shared their knots:
// spline through the points, evaluated at the in-span samples, held outside them. False when a
// value is not finite or beyond the largest value the loader takes.
bool resampleAlone(const std::vector<double>& x, const std::vector<double>& y, double q,
                   std::vector<double>& out) {
  std::vector<double> y2(x.size());
  numeric::naturalSplineSecondDerivatives(x, y, y2);
  const int n = static_cast<int>(out.size());
  // Sample i lies at time i / q, so a time x falls at sample x * q. With a start of 7.3 and q =
  // 1.9 the first point falls at 13.87, and samples 0 to 13 lie before it.
  const HoldRange hold = holdRange(x.front() * q, x.back() * q, n);
  numeric::SequentialSpline spline(x, y, y2);
  bool finite = true;
  for (int i = hold.a; i <= hold.b; ++i) {
    const double value = spline(static_cast<double>(i) / q);
    // A comparison with NaN is false, so this one test catches NaN, infinity and values that are
    // too large. The loop still goes on, because the caller compares the samples of a refused
    // series too.
    finite = finite && std::abs(value) <= kLargestDataValue;
    out[static_cast<std::size_t>(i)] = value;
  }
  // Must come after the loop, which computes the two samples that are spread outwards here.
  std::fill(out.begin(), out.begin() + hold.a, out[static_cast<std::size_t>(hold.a)]);
  std::fill(out.begin() + hold.b + 1, out.end(), out[static_cast<std::size_t>(hold.b)]);
  return finite;
}

// Tells 0 from -0, which == does not, and takes any two NaNs as equal whatever their bits.
bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
         (std::isnan(a) && std::isnan(b));
}

struct Group {
  std::vector<double> x;
  std::vector<std::vector<double>> y;
};

// Irregular times from `start`; five smooth series and a zigzag between -100 and 90 times
// `scale`.
Group group(std::size_t m, double start, double scale) {
  // Seeded with the number of points, so groups of the same size draw the same gaps and noise.
  std::mt19937 random(static_cast<unsigned>(m));
  std::uniform_real_distribution<double> gap(0.2, 1.7), noise(-1.0, 1.0);
  Group g;
  g.x.push_back(start);
  // Each gap is at least 0.2, so the times strictly increase, as the spline needs.
  while (g.x.size() < m)
    g.x.push_back(g.x.back() + gap(random));
  for (int s = 0; s < 5; ++s) {
    std::vector<double> y;
    for (const double t : g.x)
      y.push_back(100.0 * std::sin(0.2 * t + s) + noise(random));
    g.y.push_back(y);
  }
  std::vector<double> zigzag;
  // With a scale of 1.7e306 the values are 1.53e308 and -1.7e308: each fits a double, but their
  // difference, 3.23e308, overflows.
  for (std::size_t i = 0; i < m; ++i)
    zigzag.push_back(scale * (i % 2 == 0 ? 90.0 : -100.0));
  g.y.push_back(zigzag);
  return g;
}

TEST(Resampling, SeriesTogetherEqualEachResampledAloneBitForBit) {
  struct Case {
    std::string name;
    Group g;
    double q;
    std::size_t n;
  };
  const Case cases[] = {
      {"span inside the grid", group(200, 7.3, 1.0), 1.9, 400},
      {"grid ends inside the span", group(300, 0.0, 1.0), 0.7, 100},
      {"coarse grid", group(500, 2.0, 1.0), 0.13, 90},
      {"three points", group(3, 1.0, 1.0), 4.0, 20},
      {"large values", group(150, 0.5, 1e240), 1.0, 160},
      {"beyond the largest value", group(150, 0.5, 1e300), 1.0, 160},
      {"too large values", group(150, 0.5, 1.7e306), 1.0, 160},
  };
  for (const Case& c : cases) {
    for (std::size_t count = 1; count <= c.g.y.size(); ++count) {
      SCOPED_TRACE(c.name + ", series: " + std::to_string(count));
      // The outputs start at -1 and the storage at -5, so a sample left unwritten or a result that
      // depends on old storage shows in the comparison.
      std::vector<std::vector<double>> out(count, std::vector<double>(c.n, -1.0));
      std::vector<std::span<const double>> y(c.g.y.begin(), c.g.y.begin() + count);
      std::vector<std::span<double>> outs(out.begin(), out.end());
      std::vector<double> storage(resamplingStorage(c.g.x.size()), -5.0);
      const bool finite = resampleSeries(c.g.x, y, c.q, outs, storage);
      bool expectedFinite = true;
      for (std::size_t s = 0; s < count; ++s) {
        std::vector<double> alone(c.n);
        // The call stands before the && so that it runs even after an earlier series was refused;
        // otherwise alone would stay all zeros.
        expectedFinite = resampleAlone(c.g.x, c.g.y[s], c.q, alone) && expectedFinite;
        for (std::size_t i = 0; i < c.n; ++i)
          ASSERT_TRUE(sameBits(out[s][i], alone[i])) << "series " << s << " sample " << i;
      }
      EXPECT_EQ(finite, expectedFinite);
      // Only the sixth series carries the scale.
      const bool refused = c.name == "beyond the largest value" || c.name == "too large values";
      EXPECT_EQ(finite, !refused || count < 6);
    }
  }
}

TEST(Resampling, RefusesWorkingStorageTooSmallAndEmptyInput) {
  const Group g = group(50, 0.0, 1.0);
  std::vector<double> out(60);
  const std::vector<std::span<const double>> y{g.y[0]};
  const std::vector<std::span<double>> outs{out};
  std::vector<double> storage(resamplingStorage(g.x.size()) - 1);
  EXPECT_FALSE(resampleSeries(g.x, y, 1.0, outs, storage));
  // Brings the storage from one short to exactly the size resamplingStorage asks for, which must
  // be enough.
  storage.push_back(0.0);
  EXPECT_TRUE(resampleSeries(g.x, y, 1.0, outs, storage));
  EXPECT_FALSE(resampleSeries({}, y, 1.0, outs, storage));
  const std::vector<std::span<double>> empty{std::span<double>()};
  EXPECT_FALSE(resampleSeries(g.x, y, 1.0, empty, storage));
}

} // namespace
} // namespace quelt::importing
