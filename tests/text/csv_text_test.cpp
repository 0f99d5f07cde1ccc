/*
 * Checks how single CSV fields and numbers are written and how fields are joined into a line.
 * Fields holding a comma, quote or line break are quoted, with inner quotes doubled.
 */
#include "text/csv_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace quelt::text {
namespace {

TEST(CsvText, QuotedOnlyWhenTheFieldWouldBreakTheLine) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"A1", "A1"},
      {"", ""},
      {"pop 1; day 2", "pop 1; day 2"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(csvText(c.in), c.out) << c.in;
}

TEST(CsvText, NumbersAsInJsonAndNothingForNone) {
  EXPECT_EQ(csvNumber(0.1), "0.10000000000000001");
  EXPECT_EQ(csvNumber(-3.5), "-3.5");
  EXPECT_EQ(csvNumber(std::nullopt), "");
  EXPECT_EQ(csvNumber(std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(csvNumber(std::numeric_limits<double>::infinity()), "");
  // csvLine joins fields that are already in CSV form, so the quoted one is not quoted a second
  // time.
  EXPECT_EQ(csvLine({"a", "", "\"b,c\""}), "a,,\"b,c\"\n");
}

} // namespace
} // namespace quelt::text
