#include "numeric/array_ops.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <span>
#include <vector>

#include "allocation_counter.h"
#include "test_support.h"

namespace quelt::numeric {
namespace {

// a + b * (an irregular but deterministic sequence), so groups differ from one another.
std::vector<double> varied(std::size_t n, double a, double b) {
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i)
    x[i] = a + b * static_cast<double>(i * i % 97 + i);
  return x;
}

TEST(NumericDecimate, DropKeepsTheFirstSampleOfEachGroup) {
  const auto x = varied(1000, 3.0, 0.5);
  std::vector<double> y(1000, -1.0);
  ASSERT_EQ(decimate(x, 20, false, y), 50u);
  for (std::size_t i = 0; i < 50; ++i)
    EXPECT_EQ(y[i], x[i * 20]);
  EXPECT_EQ(y[50], -1.0);
}

TEST(NumericDecimate, AverageTakesTheMeanOfEachGroup) {
  const auto x = varied(1000, -2.0, 0.25);
  std::vector<double> y(50);
  ASSERT_EQ(decimate(x, 20, true, y), 50u);
  for (std::size_t i = 0; i < 50; ++i) {
    const double mean = std::accumulate(x.begin() + static_cast<long>(i * 20),
                                        x.begin() + static_cast<long>(i * 20 + 20), 0.0) /
                        20.0;
    EXPECT_NEAR_REL(y[i], mean, 1e-14);
  }
}

TEST(NumericDecimate, CountIsWholeGroupsLimitedByTheOutput) {
  const auto x = varied(1001, 0.0, 1.0);
  std::vector<double> y(100);
  EXPECT_EQ(decimate(x, 20, true, y), 50u);
  EXPECT_EQ(decimate(x, 20, false, y), 50u);
  EXPECT_EQ(decimate(x, 1, false, std::span<double>(y).first(7)), 7u);
  EXPECT_EQ(decimate(x, 0, false, y), 0u);
  EXPECT_EQ(decimate(x, -3, true, y), 0u);
  EXPECT_EQ(decimate(std::span<const double>(x).first(19), 20, true, y), 0u);
}

TEST(NumericDifference, RampGivesItsSlopeInsideAndHalfAtTheEnds) {
  const double a = 4.0, b = -1.5, dt = 0.25;
  std::vector<double> x(30);
  for (std::size_t i = 0; i < x.size(); ++i)
    x[i] = a + b * static_cast<double>(i);
  const double first = x.front(), last = x.back();
  difference(x, dt, first, last, x); // in place
  EXPECT_NEAR_REL(x.front(), b / (2 * dt), 1e-14);
  EXPECT_NEAR_REL(x.back(), b / (2 * dt), 1e-14);
  for (std::size_t i = 1; i + 1 < x.size(); ++i)
    EXPECT_NEAR_REL(x[i], b / dt, 1e-14) << i;
}

TEST(NumericDifference, UsesBeforeAndAfterAsOutsideNeighbours) {
  std::vector<double> one{7.0}, y(1);
  difference(one, 0.1, 7.0, 7.0, y);
  EXPECT_EQ(y[0], 0.0);
  difference(one, 0.5, 1.0, 4.0, one);
  EXPECT_EQ(one[0], 3.0);
  const std::vector<double> x{1.0, 4.0, 9.0};
  std::vector<double> z(3);
  difference(x, 1.0, 0.0, 16.0, z);
  EXPECT_EQ(z, (std::vector<double>{2.0, 4.0, 6.0}));
}

// The central difference as a plain loop over a copy of x, to compare the fast one against.
std::vector<double> plainDifference(const std::vector<double>& x, double dt, double before,
                                    double after, std::size_t outputs) {
  std::vector<double> y(std::min(x.size(), outputs));
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double previous = i == 0 ? before : x[i - 1];
    const double next = i + 1 < x.size() ? x[i + 1] : after;
    y[i] = (next - previous) / (2.0 * dt);
  }
  return y;
}

std::vector<std::uint64_t> bitsOf(std::span<const double> values) {
  std::vector<std::uint64_t> bits;
  for (const double v : values)
    bits.push_back(std::bit_cast<std::uint64_t>(v));
  return bits;
}

// Samples that make rounding and special values show: irregular magnitudes, and NaN (with
// different payloads, so the one that survives a subtraction counts), infinities, signed zeros
// and subnormals sprinkled in when asked.
std::vector<double> awkward(std::size_t n, bool special) {
  const std::array<double, 7> specials{std::bit_cast<double>(std::uint64_t{0x7FF8000000000123}),
                                       std::bit_cast<double>(std::uint64_t{0xFFF8000000000456}),
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(),
                                       -0.0,
                                       std::numeric_limits<double>::denorm_min() * 3,
                                       std::numeric_limits<double>::max()};
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = std::sin(static_cast<double>(i) * 1.7) * std::pow(10.0, static_cast<double>(i % 9) - 4);
    // Two specials two apart meet in one difference: NaN against NaN among them.
    if (special && (i % 5 == 2 || i % 5 == 4))
      x[i] = specials[(i / 5 + (i % 5 == 4 ? 1 : 0)) % specials.size()];
  }
  return x;
}

TEST(NumericDifference, MatchesThePlainLoopBitForBit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Ends {
    double before, after, dt;
  };
  const std::array<Ends, 3> ends{Ends{0.25, -3.0, 0.1}, Ends{nan, 1e300, 0.7},
                                 Ends{-1e-310, nan, 3.0}};
  for (const bool special : {false, true}) {
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 9u, 30u, 31u, 257u}) {
      for (const Ends& e : ends) {
        const auto x = awkward(n, special);
        const auto context = ::testing::Message()
                             << "n " << n << " special " << special << " before " << e.before;
        const auto expected = plainDifference(x, e.dt, e.before, e.after, n);
        auto inPlace = x;
        difference(inPlace, e.dt, e.before, e.after, inPlace);
        EXPECT_EQ(bitsOf(inPlace), bitsOf(expected)) << context;
        std::vector<double> apart(n, -7.0);
        difference(x, e.dt, e.before, e.after, apart);
        EXPECT_EQ(bitsOf(apart), bitsOf(expected)) << context;
        // A shorter output takes its last right neighbour from x, not from after; a longer one
        // keeps what lies past x.
        for (const std::size_t outputs : {n / 2, n + 3}) {
          std::vector<double> y(outputs, -7.0);
          difference(x, e.dt, e.before, e.after, y);
          auto want = plainDifference(x, e.dt, e.before, e.after, outputs);
          want.resize(outputs, -7.0);
          EXPECT_EQ(bitsOf(y), bitsOf(want)) << context << " outputs " << outputs;
        }
      }
    }
  }
}

TEST(NumericArrayOps, LinearMapAndDifferenceWorkInPlace) {
  std::vector<double> x{1.0, -2.0, 0.5}, y{0.5, 0.5, 2.0};
  linearMap(x, 2.0, 1.0, x);
  EXPECT_EQ(x, (std::vector<double>{3.0, -3.0, 2.0}));
  arrayDifference(x, y, y);
  EXPECT_EQ(y, (std::vector<double>{2.5, -3.5, 0.0}));
}

TEST(NumericArrayOps, AllocateNothing) {
  auto x = varied(5000, 1.0, 0.1);
  std::vector<double> y(5000), z(5000);
  const std::size_t before = test::allocationCount();
  decimate(x, 20, true, y);
  decimate(x, 7, false, y);
  difference(x, 0.5, x.front(), x.back(), y);
  difference(x, 0.5, 0.0, 0.0, x);
  linearMap(x, 2.0, 3.0, y);
  arrayDifference(x, y, z);
  EXPECT_EQ(test::allocationCount(), before);
}

} // namespace
} // namespace quelt::numeric
