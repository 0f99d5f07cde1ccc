/*
 * Checks how wells become figures: exclusion, replicate groups with their spread and outliers, the
 * two limits and the standard curve. Tests build a list of wells, change single entries by index,
 * and summarize the result. Groups and levels are then read by position, which works because
 * groups follow the order in which their first wells appear and levels rise in quantity. The
 * per-well figures run parallel to the wells, so one index serves both.
 */
#include "plate_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quelt::plate::test {
namespace {

using Names = std::vector<std::string>;

// Adds one negative and one positive NTC, so that excluding H2 removes the only cause of the
// control finding.
std::vector<WellResult> withNtcs(std::vector<WellResult> wells) {
  wells.push_back(well("H1", "NTC", SampleType::Ntc, std::nullopt));
  wells.push_back(well("H2", "NTC", SampleType::Ntc, 35.2));
  return wells;
}

// A group stores indices into the wells of its own summary, so both arguments must come from the
// same one.
Names groupWells(const PlateSummary& s, const ReplicateGroup& group) {
  Names names;
  for (std::size_t index : group.wells)
    names.push_back(s.wells[index].well);
  return names;
}

TEST(PlateExclusion, ExcludedWellsLeaveEveryFigureButStayListed) {
  std::vector<WellResult> wells = withNtcs(tenfoldStandards());
  wells.push_back(well("C1", "U", SampleType::Unkn, 25.0));
  wells.push_back(well("C2", "U", SampleType::Unkn, 25.2));
  const PlateSummary all = summarize(wells);
  // A1 is a standard of 100 copies, H2 the NTC with a rise, C2 an unknown.
  const PlateSummary some = summarize(wells, {{"a01", "H2", "C2"}});

  // The fit loses exactly one of its 15 points, A1, and its level keeps two wells.
  EXPECT_EQ(all.curves.front().line->n, 15u);
  EXPECT_EQ(some.curves.front().line->n, 14u);
  EXPECT_NE(some.curves.front().line->slope, all.curves.front().line->slope);
  EXPECT_EQ(some.curves.front().levels.front().wells.size(), 2u);

  EXPECT_NE(findingOf(all, "negative-control-positive"), nullptr);
  EXPECT_EQ(findingOf(some, "negative-control-positive"), nullptr);

  // The unknowns were added last, so theirs is the last group.
  const ReplicateGroup& unknown = some.groups.back();
  EXPECT_EQ(groupWells(some, unknown), Names{"C1"});
  EXPECT_EQ(*unknown.ttpMean, 25.0);
  // C1 is second to last in the list. With C2 excluded the group has one replicate, and its
  // estimate must equal that of the well itself.
  EXPECT_EQ(unknown.estimate->value, some.figures[some.wells.size() - 2].estimate->value);

  // Excluded wells stay in the list at their old places, which lets the loop compare both lists by
  // index.
  ASSERT_EQ(some.wells.size(), wells.size());
  for (std::size_t i = 0; i < some.wells.size(); ++i) {
    const bool excluded =
        some.wells[i].well == "A1" || some.wells[i].well == "H2" || some.wells[i].well == "C2";
    EXPECT_EQ(some.wells[i].excluded, excluded) << some.wells[i].well;
    EXPECT_EQ(some.wells[i].ttp, wells[i].ttp); // its own result stays
    if (excluded) {
      EXPECT_FALSE(some.figures[i].estimate) << some.wells[i].well;
    }
  }
}

// One unknown name fails the whole call, although A1 is on the plate, and the message names only
// Z9.
TEST(PlateExclusion, AWellNotOnThePlateIsAProblem) {
  auto summary = summarizePlate(tenfoldStandards(), TtpUnit::Cycle, {{"A1", "Z9"}});
  ASSERT_TRUE(std::holds_alternative<Problem>(summary));
  EXPECT_EQ(std::get<Problem>(summary).text,
            "Cannot exclude well 'Z9': the plate has no such well");
}

// Makes wells 1 to 3 of a row, so each triplicate on a plate needs a row of its own. The step is
// the resolution of the TTPs; at 0 none is stated.
std::vector<WellResult> triplicate(const std::string& sample, double a, double b, double c,
                                   const std::string& row, double step = 0) {
  std::vector<WellResult> wells;
  int column = 1;
  for (double ttp : {a, b, c}) {
    wells.push_back(well(row + std::to_string(column++), sample, SampleType::Unkn, ttp));
    wells.back().ttpStep = step;
  }
  return wells;
}

Names outliersOf(const PlateSummary& s) {
  Names names;
  for (std::size_t i = 0; i < s.wells.size(); ++i)
    if (s.figures[i].outlier) names.push_back(s.wells[i].well);
  return names;
}

TEST(ReplicateOutliers, AStrayReplicateIsFlaggedAndKept) {
  std::vector<WellResult> wells;
  for (auto part :
       {triplicate("P", 24.10, 24.22, 24.15, "A"), triplicate("Q", 27.3, 27.21, 29.0, "B"),
        triplicate("R", 30.02, 29.9, 30.1, "C")})
    wells.insert(wells.end(), part.begin(), part.end());
  const PlateSummary s = summarize(wells);
  EXPECT_EQ(outliersOf(s), Names{"B3"});
  const ReplicateGroup& q = s.groups[1];
  // Flagging does not remove the well: the mean is 83.51 / 3 = 27.84 with B3, where the other two
  // alone would give 27.26.
  EXPECT_EQ(q.detected.size(), 3u); // kept in the group's figures
  EXPECT_NEAR(*q.ttpMean, (27.3 + 27.21 + 29.0) / 3, 1e-12);
  const QcFinding* finding = findingOf(s, "replicate-outlier");
  ASSERT_NE(finding, nullptr);
  EXPECT_EQ(finding->wells, Names{"B3"});
  EXPECT_EQ(finding->text, "Replicates of sample 'Q' of target 'T' that stray from the others "
                           "(mean TTP 27.84): B3 (TTP 29)");
}

TEST(ReplicateOutliers, CloseAgreementElsewhereOrWholeCyclesDoNotMakeOutliers) {
  // TTPs in whole cycles: one reading apart is within what such TTPs resolve, two are not.
  const auto wholeCycles = [](double third) {
    std::vector<WellResult> wells = triplicate("P", 27, 27, third, "A", 1.0);
    for (auto part : {triplicate("Q", 30, 30, 30, "B", 1.0), triplicate("R", 33, 33, 34, "C", 1.0)})
      wells.insert(wells.end(), part.begin(), part.end());
    return wells;
  };
  // The other replicates are at 27 with a step of 1, so 28 is one step away and passes, while 29
  // is two steps away and is flagged.
  EXPECT_EQ(outliersOf(summarize(wholeCycles(28))), Names{});
  EXPECT_EQ(outliersOf(summarize(wholeCycles(29))), Names{"A3"});
  // A group that happens to agree to 0.01 is judged with the spread of the plate's others.
  std::vector<WellResult> wells = triplicate("P", 25.00, 25.01, 25.30, "A");
  // Q and R each span 0.3 cycles, much like the 0.30 between the first and last well of P. Judged
  // by its two close wells alone, P would seem to have a stray.
  for (auto part : {triplicate("Q", 26.1, 26.4, 26.2, "B"), triplicate("R", 28.0, 28.3, 28.1, "C")})
    wells.insert(wells.end(), part.begin(), part.end());
  EXPECT_EQ(outliersOf(summarize(wells)), Names{});
  // Two replicates: neither can be told to be the stray one.
  wells = triplicate("P", 25.0, 31.0, 25.1, "A");
  // Leaves 25.0 and 31.0, which must go unflagged even though they are six cycles apart.
  wells.erase(wells.begin() + 2);
  EXPECT_EQ(outliersOf(summarize(wells)), Names{});
}

TEST(ReplicateGroups, GroupedBySampleTargetAndTypeWithTheirSpread) {
  std::vector<WellResult> wells = {
      well("A1", "S", SampleType::Unkn, 20.0),         well("A2", "S", SampleType::Unkn, 21.0),
      well("A3", "S", SampleType::Unkn, std::nullopt), well("A4", "S", SampleType::Pos, 22.0),
      well("A5", "S", SampleType::Unkn, 23.0, "U"),
  };
  const PlateSummary s = summarize(wells);
  ASSERT_EQ(s.groups.size(), 3u);
  // The negative A3 belongs to the group but not to its detected wells, so it does not enter the
  // mean.
  EXPECT_EQ(groupWells(s, s.groups[0]), (Names{"A1", "A2", "A3"}));
  EXPECT_EQ(s.groups[0].detected.size(), 2u);
  EXPECT_EQ(*s.groups[0].ttpMean, 20.5);
  // The sample deviation divides by n - 1: two deviations of 0.5 give sqrt(0.5 / 1).
  EXPECT_NEAR(*s.groups[0].ttpSd, std::sqrt(0.5), 1e-15);
  EXPECT_EQ(s.groups[1].type, SampleType::Pos);
  // One TTP has no spread, which is reported as no value instead of 0.
  EXPECT_FALSE(s.groups[1].ttpSd);
  EXPECT_EQ(s.groups[2].target, "U");
  EXPECT_FALSE(s.groups[0].estimate); // no standards, no curve
}

TEST(QuantificationLimit, LowestFittedLevelWithBackCalculatedCvUpTo25Percent) {
  std::vector<WellResult> wells = tenfoldStandards();
  // Spread the 100-copy level by 0.6 cycles either way: its quantities by a factor of 1.5.
  wells[0].ttp = *wells[0].ttp + 0.6;
  // Opposite shifts leave the level mean, and so the fitted line, where it was. Quantities near
  // 1.5, 1 and 0.67 times the nominal one give a CV of about 0.4, above the limit of 0.25.
  wells[1].ttp = *wells[1].ttp - 0.6;
  const StandardCurve curve = summarize(wells).curves.front();
  EXPECT_GT(*curve.levels[0].cv, 0.25);
  EXPECT_LT(*curve.levels[1].cv, 0.25);
  EXPECT_EQ(curve.loq, 1000.0);
}

TEST(DetectionLimit, WithoutPartlyDetectedLevelsTheLowestFullLevelOrNothing) {
  std::vector<WellResult> wells = tenfoldStandards();
  // Clears the 100-copy level completely. A level with no detection at all is not a partly
  // detected one, so the limit moves up to 1000, the lowest level detected in full.
  for (int i = 0; i < 3; ++i)
    wells[i].ttp.reset(), wells[i].call = quant::Call::Negative;
  StandardCurve curve = summarize(wells).curves.front();
  EXPECT_EQ(curve.lod.rule, LodRule::BelowLowestFull);
  EXPECT_EQ(curve.lod.quantity, 1000.0);
  // The missed level is still listed, with a count of 0.
  EXPECT_EQ(curve.levels.front().detected, 0);

  // With no detection anywhere there is neither a line nor a limit, and the rule says so.
  for (WellResult& w : wells)
    w.ttp.reset(), w.call = quant::Call::Negative;
  curve = summarize(wells).curves.front();
  EXPECT_EQ(curve.lod.rule, LodRule::None);
  EXPECT_FALSE(curve.lod.quantity);
  EXPECT_FALSE(curve.line);
}

TEST(StandardCurve, TimeAxesHaveNoEfficiency) {
  const PlateSummary s = summarize(tenfoldStandards(), {}, TtpUnit::Minute);
  EXPECT_TRUE(s.curves.front().line);
  // Efficiency is gain per cycle, so a slope in minutes yields none, and the QC check that depends
  // on it must stay silent.
  EXPECT_FALSE(efficiencyOf(s.curves.front()));
  EXPECT_EQ(findingOf(s, "efficiency-out-of-range"), nullptr);
}

TEST(StandardCurve, InvalidWellsAndStandardsWithoutQuantityStayOffTheCurve) {
  std::vector<WellResult> wells = tenfoldStandards();
  wells[3].call = quant::Call::Invalid; // 1000 copies
  wells[4].quantity.reset();
  const StandardCurve curve = summarize(wells).curves.front();
  EXPECT_EQ(curve.line->n, 13u);
  EXPECT_TRUE(curve.levels[1].inFit);
  // Both wells are dropped before the level is counted, leaving 1 of 1 detected. Had they counted
  // as misses, the whole level would have left the fit, as it does for a negative standard.
  EXPECT_EQ(curve.levels[1].wells.size(), 1u);
}

} // namespace
} // namespace quelt::plate::test
