/*
 * Turns one RDML file from the test data into a plate: readFile and readOk give the document, and
 * plateOf picks the wells of the targets in its first list, limited to the runs in its second.
 * problemOf flattens either outcome to one string, so a refusal shows its own text when a test
 * expects "(read)". The first test checks wells of the plate, the second the wording of refusals.
 */
#include "import/plate_from_rdml.h"
#include "import/rdml_reader.h"
#include "rdml_fixture.h"

#include <gtest/gtest.h>

namespace quelt::test {
namespace {

using namespace quelt::importing::rdml;
using plate::SampleType;

std::string problemOf(const std::variant<plate::Plate, plate::Problem>& result) {
  const auto* problem = std::get_if<plate::Problem>(&result);
  return problem ? problem->text : "(read)";
}

TEST(PlateFromRdml, EveryReactionOfTheTargetIsAWell) {
  const Document document = readOk(readFile(realRdmlPath()));
  const auto result = plateOf(document, {{"RNase P", "RNase P"}, {}});
  // Stops the test on a refusal, because std::get in the next step throws when the variant holds a
  // Problem.
  ASSERT_EQ(problemOf(result), "(read)");
  const plate::Plate& plate = std::get<plate::Plate>(result);
  EXPECT_EQ(plate.axis, plate::Axis::Cycle);
  ASSERT_EQ(plate.wells.size(), 24u); // the target asked twice counts once
  const plate::Well& ntc = plate.wells[0];
  EXPECT_EQ(ntc.well, "A1");
  EXPECT_EQ(ntc.sample, "NTC_RNase P");
  EXPECT_EQ(ntc.type, SampleType::Ntc);
  EXPECT_FALSE(ntc.quantity);
  EXPECT_EQ(ntc.target, "RNase P");
  ASSERT_EQ(ntc.curve.x.size(), 40u);
  EXPECT_EQ(ntc.curve.x.front(), 1);
  EXPECT_EQ(ntc.curve.x.back(), 40);
  const plate::Well& standard = plate.wells[9];
  EXPECT_EQ(standard.well, "B2");
  EXPECT_EQ(standard.type, SampleType::Std);
  EXPECT_EQ(standard.quantity->value, 10000);
  EXPECT_EQ(standard.quantity->unit, "other");
  EXPECT_EQ(plate.wells[3].type, SampleType::Unkn);
}

TEST(PlateFromRdml, ProblemsNameWhatTheFileHolds) {
  const Document document = readOk(readFile(realRdmlPath()));
  // An empty target list is refused, whereas the empty run list in the test above is accepted.
  EXPECT_EQ(problemOf(plateOf(document, {})), "No target chosen (the file's targets: 'RNase P')");
  EXPECT_EQ(problemOf(plateOf(document, {{"RNase P", "ACTB"}, {}})),
            "The RDML file has no data for target 'ACTB' (its targets: 'RNase P')");
  EXPECT_EQ(problemOf(plateOf(document, {{"RNase P"}, {"Run9"}})),
            "The RDML file has no run 'Run9' (its runs: 'Run001')");
}

} // namespace
} // namespace quelt::test
