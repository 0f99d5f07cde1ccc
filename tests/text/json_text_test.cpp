/*
 * Checks the JSON form of doubles against printf as the reference, over chosen edge cases and
 * thousands of random bit patterns. Values that JSON cannot express, and a missing value, must
 * become null.
 */
#include "text/json_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>

namespace quelt::text {
namespace {

std::string printed(double value) {
  // The longest result has 24 characters: a sign, 17 digits, a point and an exponent such as
  // e-308.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// Numbers are written exactly as "%.17g" writes them: whole numbers, fractions, both ends of the
// range, subnormals and any bit pattern of a finite double.
TEST(JsonNumber, SeventeenSignificantDigitsAsPrintfWritesThem) {
  // 1e16 and 1e17 straddle the change of notation: the first has 17 digits and is written out in
  // full, the second becomes 1e+17.
  std::vector<double> values{0.0,
                             -0.0,
                             1.0,
                             -3.5,
                             0.1,
                             1e8,
                             123456789012345678.0,
                             1e-5,
                             1e16,
                             1e17,
                             2.5e-3,
                             1.0 / 3,
                             100.0,
                             27.16666,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min()};
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 bits(42);
  while (values.size() < 5000) {
    const double value = std::bit_cast<double>(bits());
    // Random bits can also form infinities and NaN, which are left out here because they are
    // written as null.
    if (std::isfinite(value)) values.push_back(value);
  }
  for (double value : values)
    ASSERT_EQ(jsonNumber(value), printed(value)) << printed(value);
  EXPECT_EQ(jsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(jsonNumber(-std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(jsonNumber(std::optional<double>()), "null");
}

} // namespace
} // namespace quelt::text
