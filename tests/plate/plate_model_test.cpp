/*
 * Pins the text and unit rules of the plate model with small value tables: how a well name is
 * normalised or refused, how sample type codes map to the enum and back, and how a TTP is
 * converted.
 */
#include "plate/plate.h"
#include "plate/well_result.h"

#include <gtest/gtest.h>

namespace quelt::plate {
namespace {

// An accepted name comes back with an upper-case row and no leading zeros in the column, so a01
// equals A1. Q1 and A25 lie just past row P and column 24.
TEST(PlateModel, WellNamesOfPlatesUpTo384Wells) {
  const struct {
    const char* text;
    std::optional<std::string> name;
  } cases[] = {{"A1", "A1"},
               {"a01", "A1"},
               {"P24", "P24"},
               {"H012", "H12"},
               {"Q1", std::nullopt},
               {"A25", std::nullopt},
               {"A0", std::nullopt},
               {"A", std::nullopt},
               {"1A", std::nullopt},
               {"A1 ", std::nullopt},
               {"A-1", std::nullopt},
               {"", std::nullopt},
               {"A00001", std::nullopt}};
  for (const auto& c : cases)
    EXPECT_EQ(wellName(c.text), c.name) << c.text;
}

TEST(PlateModel, SampleTypesAndUnits) {
  EXPECT_EQ(sampleTypeOf("STD"), SampleType::Std);
  EXPECT_EQ(sampleTypeOf("nrt"), SampleType::Nrt);
  EXPECT_EQ(sampleTypeOf("sample"), std::nullopt);
  // The round trip needs enumerators that run from 0 to kSampleTypeCount - 1 without a gap.
  for (int i = 0; i < kSampleTypeCount; ++i)
    EXPECT_EQ(sampleTypeOf(sampleTypeCode(static_cast<SampleType>(i))), static_cast<SampleType>(i));
  EXPECT_EQ(sampleTypeCodes(), "std, unkn, ntc, nac, ntp, nrt, pos, opt");
  EXPECT_EQ(inTtpUnit(Axis::Second, 90), 1.5);
  EXPECT_EQ(inTtpUnit(Axis::Hour, 0.5), 30);
  EXPECT_EQ(inTtpUnit(Axis::Cycle, 27.5), 27.5);
  EXPECT_EQ(ttpUnitOf(Axis::Hour), TtpUnit::Minute);
  EXPECT_EQ(ttpUnitOf(Axis::Cycle), TtpUnit::Cycle);
}

} // namespace
} // namespace quelt::plate
