// The cycler's own Cq of a published RNase P plate (tests/data/plate/README.md) through the
// standard curve: the figures the README's tour compares the program's own TTPs with.

#include "plate_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quelt::plate::test {
namespace {

constexpr double kNotAmplified = 40.0; // the cycler's Cq of a well it called negative

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (std::getline(in, field, ','))
    fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

// column,well,sample,target,sample_type,quantity,quantity_unit,cq_in_file
std::vector<WellResult> cyclerCqWells() {
  std::ifstream in(quelt::test::sourcePath("tests/data/plate/qpcr_rnasep_standards_wells.csv"));
  std::string line;
  std::getline(in, line);
  std::vector<WellResult> wells;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = split(line);
    const double cq = std::stod(f[7]);
    WellResult w = well(f[1], f[2], *sampleTypeOf(f[4]),
                        cq < kNotAmplified ? std::optional(cq) : std::nullopt, f[3]);
    if (!f[5].empty()) w.quantity = Quantity{std::stod(f[5]), f[6]};
    wells.push_back(w);
  }
  return wells;
}

TEST(RnasePCyclerCq, StandardCurveOfTheCyclersCq) {
  const PlateSummary s = summarize(cyclerCqWells());
  ASSERT_EQ(s.wells.size(), 24u);
  ASSERT_EQ(s.curves.size(), 1u);
  const StandardCurve& curve = s.curves.front();
  ASSERT_TRUE(curve.line);
  // As numpy.polyfit gives them (tests/data/plate/plate_reference.txt, "rnase p cycler cq").
  EXPECT_NEAR_REL(curve.line->slope, -3.4770424268119018, 1e-12);
  EXPECT_NEAR_REL(curve.line->intercept, 40.768071907247609, 1e-12);
  EXPECT_NEAR_REL(curve.line->rSquared, 0.99949831859363514, 1e-12);
  EXPECT_NEAR_REL(*efficiencyOf(curve), 0.93910241482494983, 1e-12);
  EXPECT_EQ(curve.line->n, 15u);
  EXPECT_EQ(fittedLevelCount(curve), 5);
  EXPECT_EQ(calibratedRange(curve)->low, 625.0);
  EXPECT_EQ(calibratedRange(curve)->high, 10000.0);
  EXPECT_EQ(curve.unit, "other");
  // Every standard detected: the limit lies below the lowest level.
  EXPECT_EQ(curve.lod.rule, LodRule::BelowLowestFull);
  EXPECT_EQ(curve.lod.quantity, 625.0);
  EXPECT_EQ(curve.loq, 625.0);
  // The NTCs stay negative; nothing for the QC to say.
  EXPECT_EQ(codesOf(s), std::vector<std::string>{});

  ASSERT_EQ(s.groups.size(), 8u);
  const ReplicateGroup& pop1 = s.groups[1];
  EXPECT_EQ(pop1.sample, "pop1_RNase P");
  EXPECT_NEAR_REL(pop1.estimate->value, 2549.3102775881553, 1e-12);
  EXPECT_NEAR_REL(pop1.estimate->interval->low, 2468.4484596744578, 1e-9);
  EXPECT_NEAR_REL(pop1.estimate->interval->high, 2632.8395164535013, 1e-9);
  EXPECT_FALSE(pop1.estimate->extrapolated);
}

} // namespace
} // namespace quelt::plate::test
