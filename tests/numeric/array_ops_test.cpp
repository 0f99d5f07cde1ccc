/*
 * Checks decimate, difference, linearMap and arrayDifference against values worked out by hand or
 * by a plain loop. Longer inputs come from varied(), and some outputs hold a marker value first,
 * so that a write past the expected end shows up. The last test reads the allocation counter
 * before and after the routines, with its buffers made beforehand.
 */
#include "numeric/array_ops.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "allocation_counter.h"
#include "test_support.h"

namespace quelt::numeric {
namespace {

// a + b * (an irregular but deterministic sequence), so groups differ from one another.
std::vector<double> varied(std::size_t n, double a, double b) {
  std::vector<double> x(n);
  // The remainder is taken before i is added: at i = 10 the factor is 3 + 10 = 13, so varied(n,
  // 3.0, 0.5) holds 9.5 there.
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
  // 1001 samples hold fifty whole groups of 20, and the one left over is dropped. With groups of
  // one the seven output slots set the count. A group size of zero or less gives no output.
  EXPECT_EQ(decimate(x, 20, true, y), 50u);
  EXPECT_EQ(decimate(x, 20, false, y), 50u);
  EXPECT_EQ(decimate(x, 1, false, std::span<double>(y).first(7)), 7u);
  EXPECT_EQ(decimate(x, 0, false, y), 0u);
  EXPECT_EQ(decimate(x, -3, true, y), 0u);
  EXPECT_EQ(decimate(std::span<const double>(x).first(19), 20, true, y), 0u);
}

// Each value is (next - previous) / (2 dt). Inside, the neighbours differ by 2b, giving b / dt =
// -6. At the ends the outside neighbour equals the end sample, so the difference is only b and the
// result is -3.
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
  // (4 - 1) / (2 * 0.5) = 3: a single sample has both neighbours outside, and its own value plays
  // no part.
  difference(one, 0.5, 1.0, 4.0, one);
  EXPECT_EQ(one[0], 3.0);
  const std::vector<double> x{1.0, 4.0, 9.0};
  std::vector<double> z(3);
  difference(x, 1.0, 0.0, 16.0, z);
  EXPECT_EQ(z, (std::vector<double>{2.0, 4.0, 6.0}));
}

// Into another array, every length and a shorter output give the very values of the in-place
// sweep, ends included.
TEST(NumericDifference, IntoAnotherArrayEqualsInPlace) {
  for (const std::size_t length : {1u, 2u, 3u, 17u, 1001u})
    for (const std::size_t written : {length, length - 1}) {
      SCOPED_TRACE(testing::Message() << length << " samples, " << written << " written");
      const auto x = varied(length, 3.0, 0.7);
      std::vector<double> inPlace(x);
      difference(inPlace, 0.3, -2.0, 5.0, inPlace);
      std::vector<double> y(written + 1, -9.0);
      // With one slot fewer, the last value written still uses the sample after it in x, not the
      // 5.0 that follows the whole input.
      difference(x, 0.3, -2.0, 5.0, std::span<double>(y).first(written));
      EXPECT_EQ(std::vector<double>(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(written)),
                std::vector<double>(inPlace.begin(),
                                    inPlace.begin() + static_cast<std::ptrdiff_t>(written)));
      EXPECT_EQ(y[written], -9.0);
    }
}

TEST(NumericArrayOps, LinearMapAndDifferenceWorkInPlace) {
  std::vector<double> x{1.0, -2.0, 0.5}, y{0.5, 0.5, 2.0};
  linearMap(x, 2.0, 1.0, x);
  EXPECT_EQ(x, (std::vector<double>{3.0, -3.0, 2.0}));
  // x now holds 3, -3, 2, and y is both the second operand and the output: its first value becomes
  // 3 - 0.5 = 2.5.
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
