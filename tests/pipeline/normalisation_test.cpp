/*
 * Exercises the analysis stage on a six-sample, four-channel run: the negative correction it
 * applies to decimData, the normData and compData it derives from that, and the cells it writes to
 * the norm and factor tables. The tests load a run through the fixture, choose a subtraction mode,
 * fire a control and compare the results with values worked out here. Which control fires matters,
 * because it decides whether typed times or factors survive. Most expected rows rest on channel NA
 * of kRun, so kRun, kExcursion and the literal rows must change together.
 */
#include "pipeline/analyze_stage.h"
#include "pipeline/negative_subtraction.h"
#include "stage_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quelt::pipeline::test {
namespace {

using data::compData;
using data::decimData;
using data::normData;
using Row = std::vector<double>;

constexpr int kN = 6;
// Zero-based channel numbers. They index kRun and hasData and give the bit in a `present` mask,
// but need + 1 for a ChannelBlock row, where row 0 holds the time, and for a row of the factor
// table.
constexpr int A = 0, B = 1, NA = 2, NB = 3;
constexpr double kTyped = 9; // a factor typed into the table

// One sample a minute, so sample i lies at i minutes; Norm at 1 min, Pos at 4 min.
const Row kRun[4] = {
    {10, 10, 12, 20, 40, 50},       // A
    {5, 5, 6, 8, 15, 20},           // B
    {100, 100, 110, 120, 130, 140}, // NA: g / g[1] - 1 = 0, 0, .1, .2, .3, .4
    {50, 50, 51, 52, 53, 54},       // NB
};

// NA's rise relative to its Norm sample, as worked out beside kRun. It holds only while NA is
// kRun[NA] with its Norm at sample 1.
const Row kExcursion = {0, 0, 0.1, 0.2, 0.3, 0.4};

class NormalisationTest : public StageTest {
protected:
  // `present` may use bits 0 to 3 only, since `run` has four rows and is indexed by series number.
  // Calling it again within a test starts over with fresh data and fresh factor cells.
  void load(unsigned present = kFluorescence, const Row (&run)[4] = kRun) {
    loadRun(kN, 60, present, [&run](int k, int i) { return run[k][static_cast<std::size_t>(i)]; });
    filterAndCrop();
    set(MP::PosTime, 4);
    set(MP::NormTime, 1);
    panel::setInt(panel::mainpanel, MP::DecimationType, DecimationType::None);
    // The 7 marks the factor cells: one that still reads 7 after an analysis was not written by
    // it.
    for (int row = 1; row <= 4; ++row)
      setCell(MP::SubNegTable, SubNegColumn::Factor, row, 7);
  }
  // The mode is set without firing its control, so the analysis sees `trigger` as the cause. A
  // failed ASSERT leaves only this helper, and the calling test carries on.
  void analyze(int mode, int trigger = MP::Analyze) {
    panel::setInt(panel::mainpanel, MP::SubtractNeg, mode);
    ASSERT_EQ(press(trigger), 0);
  }
  // Copies the kN samples out, so the returned row keeps its values when a later analysis rewrites
  // the block.
  static Row row(const data::ChannelBlock& block, int channel) {
    return Row(block.series(channel).begin(), block.series(channel).begin() + kN);
  }
  double factor(int channel) const {
    return cell(MP::SubNegTable, SubNegColumn::Factor, channel + 1);
  }
  double flatness(int channel) const {
    return cell(MP::SubNegTable, SubNegColumn::Flatness, channel + 1);
  }
  double normCell(int column, int row) const { return cell(MP::NormTable, column, row); }
};

// The tolerance is relative above 1 and absolute below it: 1.4e-7 for 140, but 1e-9 for 0.1. The
// size check must come first, because the loop indexes `expected` by the length of `actual`. A NaN
// in either row fails.
void expectRow(const Row& actual, const Row& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-9 * std::max(1.0, std::abs(expected[i]))) << i;
}

void expectUnknown(const Row& actual) {
  for (double v : actual)
    EXPECT_TRUE(std::isnan(v));
}

// With no subtraction the table values and both curves follow from the raw run alone, which pins
// down the two formulas before any correction takes part.
TEST_F(NormalisationTest, NormalisedAndRelativeCurvesWithoutSubtraction) {
  load();
  analyze(SubtractNeg::None);
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    const Row& x = kRun[c];
    expectRow(row(decimData, c), x); // "None" changes nothing
    EXPECT_EQ(factor(c), 7);         // and writes no factor
    EXPECT_EQ(normCell(NormColumn::Time, normRow(c)), 1);
    EXPECT_EQ(normCell(NormColumn::Time, posRow(c)), 4);
    EXPECT_EQ(normCell(NormColumn::Value, normRow(c)), x[1]);
    EXPECT_EQ(normCell(NormColumn::Value, posRow(c)), x[4]);
    Row norm, comp;
    for (double v : x) {
      // For A, with 10 at Norm and 40 at Pos, the last sample 50 gives 50 / 10 = 5 here and (50 -
      // 10) / (40 - 10) = 1.333 in the next line.
      norm.push_back(v / x[1]);
      comp.push_back((v - x[1]) / (x[4] - x[1]));
    }
    expectRow(row(normData, c), norm);
    expectRow(row(compData, c), comp);
    EXPECT_NEAR(normData.at(c + 1, 1), 1.0, 1e-12);
    EXPECT_NEAR(compData.at(c + 1, 1), 0.0, 1e-12);
    EXPECT_NEAR(compData.at(c + 1, 4), 1.0, 1e-12);
  }
  // Flatness: the derivative (per second, dt = 60 s) summed from the Pos sample to the end.
  EXPECT_NEAR(flatness(NA), (140.0 - 120) / 120 + (140.0 - 130) / 120, 1e-15);
  // Sample 4 uses its neighbours 3 and 5. The last sample has no right neighbour and stands in for
  // it, still over 120 s: 30 / 120 + 10 / 120 = 0.333.
  EXPECT_NEAR(flatness(A), (50.0 - 20) / 120 + (50.0 - 40) / 120, 1e-15);
}

// Expected result of the subtracting modes: NA's relative rise, scaled to the channel's own level.
// For A with f = 1 and level 10, the last sample becomes 50 - 1 x 10 x 0.4 = 46.
Row minusExcursion(const Row& x, double f, double level) {
  Row out(x.size());
  for (std::size_t i = 0; i < x.size(); ++i)
    out[i] = x[i] - f * level * kExcursion[i];
  return out;
}
// Expected result of the proportional mode. With f = 1 the divisor is simply NA over its Norm
// value; f = 0 makes it 1 and leaves the row as it was.
Row dividedByNegative(const Row& x, double f) {
  Row out(x.size());
  for (std::size_t i = 0; i < x.size(); ++i)
    out[i] = x[i] / (kExcursion[i] * f + 1);
  return out;
}

// Runs the modes with different channels present. NA serves as the reference and is not corrected
// itself; without it nothing is corrected and no factor is written.
TEST_F(NormalisationTest, SubtractionModesCorrectABAndNBWithNA) {
  // B rises by 15 / 5 - 1 = 2 and NB by 53 / 50 - 1 = 0.06, so the factor is about 33.3. It
  // applies to A and B, while NB keeps 1.
  const double relative = (15.0 / 5 - 1) / (53.0 / 50 - 1); // B's rise over NB's
  const Row normalizedA = {10, 10, 11, 18, 37, 46};
  const Row normalizedB = {5, 5, 5.5, 7, 13.5, 18};
  const Row normalizedNB = {50, 50, 46, 42, 38, 34};
  constexpr double kUntouched = 7;
  struct Case {
    const char* name;
    int mode;
    unsigned present;
    double factors[4]; // A, B, NA, NB
    Row a, b, nb;      // expected decimData rows of the present channels
  };
  // The masks read from the right: 0b0111 lacks NB, 0b1101 lacks B and 0b1011 lacks NA. A relative
  // factor needs both B and NB; if one is absent, the channels that remain fall back to 1. Absent
  // channels keep the seeded 7.
  const Case cases[] = {
      {"Normalized",
       SubtractNeg::Normalized,
       0b1111,
       {1, 1, kUntouched, 1},
       normalizedA,
       normalizedB,
       normalizedNB},
      {"Relative",
       SubtractNeg::Relative,
       0b1111,
       {relative, relative, kUntouched, 1},
       minusExcursion(kRun[A], relative, 10),
       minusExcursion(kRun[B], relative, 5),
       normalizedNB},
      {"Relative without NB",
       SubtractNeg::Relative,
       0b0111,
       {1, 1, kUntouched, kUntouched},
       normalizedA,
       normalizedB,
       {}},
      {"Relative without B",
       SubtractNeg::Relative,
       0b1101,
       {1, kUntouched, kUntouched, 1},
       normalizedA,
       {},
       normalizedNB},
      {"Proportional",
       SubtractNeg::Proportional,
       0b1111,
       {1, 1, kUntouched, 1},
       {10, 10, 12 / 1.1, 20 / 1.2, 40 / 1.3, 50 / 1.4},
       dividedByNegative(kRun[B], 1),
       dividedByNegative(kRun[NB], 1)},
      {"Normalized without NA",
       SubtractNeg::Normalized,
       0b1011,
       {kUntouched, kUntouched, kUntouched, kUntouched},
       kRun[A],
       kRun[B],
       kRun[NB]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.present);
    analyze(c.mode);
    const Row* expected[4] = {&c.a, &c.b, &kRun[NA], &c.nb};
    for (int ch = 0; ch < 4; ++ch) {
      SCOPED_TRACE(ch);
      EXPECT_NEAR(factor(ch), c.factors[ch], 1e-12);
      // The factor is checked before this skip, so absent channels are also shown to keep their
      // cell. Their expected row is empty and could not be compared.
      if (!data::hasData[static_cast<std::size_t>(ch)]) continue;
      expectRow(row(decimData, ch), *expected[ch]);
      // The corrected curve is then normalised at its own Norm and Pos samples.
      EXPECT_NEAR(normData.at(ch + 1, 1), 1.0, 1e-12);
      EXPECT_NEAR(compData.at(ch + 1, 1), 0.0, 1e-12);
      EXPECT_NEAR(compData.at(ch + 1, 4), 1.0, 1e-12);
    }
    // NA keeps its row and factor cell but gets a flatness figure.
    if (data::hasData[NA]) {
      EXPECT_NEAR(flatness(NA), 0.25, 1e-15);
    }
  }
}

// The corrected rows are expected from kRun each time, so a repeated analysis must not stack a new
// correction on the previous one.
TEST_F(NormalisationTest, FactorsTypedIntoTheTableAreUsedUntilAnotherTrigger) {
  load();
  analyze(SubtractNeg::Normalized);
  setCell(MP::SubNegTable, SubNegColumn::Factor, A + 1, 2);
  setCell(MP::SubNegTable, SubNegColumn::Factor, B + 1, 0);
  analyze(SubtractNeg::Normalized, MP::SubNegTable);
  EXPECT_EQ(factor(A), 2);
  EXPECT_EQ(factor(B), 0);
  EXPECT_EQ(factor(NB), 1);
  // Factor 2 on level 10 takes away 20 times the excursion: 20 - 20 x 0.2 = 16 at sample 3.
  expectRow(row(decimData, A), {10, 10, 10, 16, 34, 42});
  expectRow(row(decimData, B), kRun[B]);

  // A change of mode does not reset the factors as long as the factor table is the trigger.
  analyze(SubtractNeg::Proportional, MP::SubNegTable);
  expectRow(row(decimData, A), dividedByNegative(kRun[A], 2));
  expectRow(row(decimData, B), kRun[B]);

  // The Analyze button overwrites the typed 2 and 0 with 1.
  analyze(SubtractNeg::Proportional);
  EXPECT_EQ(factor(A), 1);
  EXPECT_EQ(factor(B), 1);
  expectRow(row(decimData, A), dividedByNegative(kRun[A], 1));
}

// Moves only A's Norm time, to 2 minutes, so A and NA have different Norm samples and a mix-up
// between them shows in the numbers.
TEST_F(NormalisationTest, EachChannelIsReferredToItsOwnNormSample) {
  load();
  analyze(SubtractNeg::Normalized);
  setCell(MP::NormTable, NormColumn::Time, normRow(A), 2);
  analyze(SubtractNeg::Normalized, MP::NormTable);
  // E = A[2] × (g / g[1] − 1): the level from A's Norm sample, the negative from NA's.
  expectRow(row(decimData, A), minusExcursion(kRun[A], 1, 12));
  // The value cell holds the corrected level, not the raw one: 12 - 12 x 0.1 = 10.8.
  EXPECT_NEAR(normCell(NormColumn::Value, normRow(A)), 10.8, 1e-12);
  EXPECT_NEAR(normData.at(A + 1, 2), 1.0, 1e-12);
  EXPECT_NEAR(compData.at(A + 1, 2), 0.0, 1e-12);

  // Proportional refers the negative to A's own Norm sample: A / (g / g[2]).
  analyze(SubtractNeg::Proportional, MP::NormTable);
  // At A's own Norm sample the divisor is 110 / 110 = 1, so the raw 12 comes back.
  EXPECT_NEAR(decimData.at(A + 1, 2), 12, 1e-12);
  EXPECT_NEAR(decimData.at(A + 1, 5), 50 / (140.0 / 110), 1e-12);
}

// Only the norm table keeps typed times and only the factor table keeps typed factors; the other
// triggers restore both defaults.
TEST_F(NormalisationTest, WhichTriggerRecomputesWhichColumn) {
  struct Case {
    int trigger;
    bool timesKept, factorsKept;
  };
  const Case cases[] = {
      {MP::NormTable, true, false},       {MP::SubNegTable, false, true},
      {MP::Analyze, false, false},        {MP::NormTime, false, false},
      {MP::PosTime, false, false},        {MP::SubtractNeg, false, false},
      {MP::DecimationType, false, false}, {MP::DecimationRes, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    load();
    analyze(SubtractNeg::Normalized);
    setCell(MP::NormTable, NormColumn::Time, normRow(A), 2);
    // Value and Flatness are results, so the -5 typed into them must be gone after each of the
    // triggers.
    setCell(MP::NormTable, NormColumn::Value, normRow(A), -5);
    setCell(MP::SubNegTable, SubNegColumn::Factor, A + 1, kTyped);
    setCell(MP::SubNegTable, SubNegColumn::Flatness, A + 1, -5);

    ASSERT_EQ(press(c.trigger), 0);
    const int ns = c.timesKept ? 2 : 1;
    const double f = c.factorsKept ? kTyped : 1;
    EXPECT_EQ(normCell(NormColumn::Time, normRow(A)), ns);
    EXPECT_EQ(factor(A), f);
    // The level follows the Norm time in force. With the factor table as trigger, ns = 1 and f = 9
    // turn sample 5 into 50 - 9 x 10 x 0.4 = 14; with the norm table, ns = 2 and f = 1 give 50 -
    // 12 x 0.4 = 45.2.
    const double level = kRun[A][static_cast<std::size_t>(ns)];
    const Row corrected = minusExcursion(kRun[A], f, level);
    expectRow(row(decimData, A), corrected);
    EXPECT_NEAR(normCell(NormColumn::Value, normRow(A)), corrected[static_cast<std::size_t>(ns)],
                1e-12);
    // Flatness from the Pos sample (4 minutes): derivative per second, dt = 60 s.
    EXPECT_NEAR(flatness(A),
                (corrected[5] - corrected[3]) / 120 + (corrected[5] - corrected[4]) / 120, 1e-12);
  }
}

TEST_F(NormalisationTest, ZeroDivisorsGiveWholeRowsOfNaNNeverInfinities) {
  // Scans the time row and absent series too. The ASSERT leaves only the lambda, so the test
  // continues after the first infinity.
  const auto expectNoInfinity = [] {
    for (const data::ChannelBlock* b : {&decimData, &data::diffData, &normData, &compData})
      for (int r = 0; r < data::kRows; ++r)
        for (int i = 0; i < kN; ++i)
          ASSERT_FALSE(std::isinf(b->at(r, i))) << r << " " << i;
  };
  {
    // Plain division would give NaN at sample 1 (0 / 0) but infinity at sample 2 (110 / 0); the
    // whole row has to be NaN instead. NA's own decimated row stays intact.
    SCOPED_TRACE("NA is 0 at its Norm sample");
    const Row run[4] = {kRun[A], kRun[B], {100, 0, 110, 120, 130, 140}, kRun[NB]};
    for (int mode : {SubtractNeg::Normalized, SubtractNeg::Relative, SubtractNeg::Proportional}) {
      load(kFluorescence, run);
      analyze(mode);
      for (int ch : {A, B, NB}) {
        expectUnknown(row(decimData, ch));
        expectUnknown(row(normData, ch));
        expectUnknown(row(compData, ch));
        EXPECT_TRUE(std::isnan(flatness(ch)));
      }
      expectRow(row(decimData, NA), run[NA]);
      expectNoInfinity();
    }
  }
  {
    // The two curves fail independently. A has no level to divide by, yet its span 40 - 0 still
    // scales compData; B has a level of 5 but a span of 0.
    SCOPED_TRACE("A is 0 at its Norm sample; B equal at Norm and Pos");
    const Row run[4] = {{10, 0, 12, 20, 40, 50}, {5, 5, 6, 8, 5, 20}, kRun[NA], kRun[NB]};
    load(kFluorescence, run);
    analyze(SubtractNeg::None);
    expectUnknown(row(normData, A));
    expectRow(row(compData, A), {0.25, 0, 0.3, 0.5, 1, 1.25});
    expectRow(row(normData, B), {1, 1, 1.2, 1.6, 1, 4});
    expectUnknown(row(compData, B));
    expectNoInfinity();
  }
  {
    // NB's rise is the divisor of the relative factor. The NaN reaches the cells and rows of A and
    // B, while NB, with its fixed factor 1, is still corrected.
    SCOPED_TRACE("NB does not rise: no relative factor");
    const Row run[4] = {kRun[A], kRun[B], kRun[NA], {50, 50, 50, 50, 50, 50}};
    load(kFluorescence, run);
    analyze(SubtractNeg::Relative);
    EXPECT_TRUE(std::isnan(factor(A)));
    EXPECT_TRUE(std::isnan(factor(B)));
    expectUnknown(row(decimData, A));
    expectUnknown(row(decimData, B));
    EXPECT_EQ(factor(NB), 1);
    expectRow(row(decimData, NB), minusExcursion(run[NB], 1, 50));
    expectNoInfinity();
  }
  {
    SCOPED_TRACE("Proportional divisor 0 at one sample");
    const Row run[4] = {kRun[A], kRun[B], {100, 100, 150, 120, 130, 140}, kRun[NB]};
    load(kFluorescence, run);
    analyze(SubtractNeg::Proportional);
    setCell(MP::SubNegTable, SubNegColumn::Factor, A + 1, -2); // 0.5 × -2 + 1 = 0 at sample 2
    // The factor table must be the trigger, or the -2 would be replaced. One zero divisor blanks
    // all of A, while B, with factor 1 from the first analysis, is unaffected.
    analyze(SubtractNeg::Proportional, MP::SubNegTable);
    expectUnknown(row(decimData, A));
    EXPECT_NEAR(decimData.at(B + 1, 2), 6 / 1.5, 1e-12);
    expectNoInfinity();
  }
}

// Times between samples round up, and times outside the run are held to its first or last sample.
// The analysis comes first because the lookup uses the grid of decimData.
TEST_F(NormalisationTest, TypedTimesMapToTheNextGridSample) {
  load();
  analyze(SubtractNeg::None);
  const std::pair<double, int> cases[] = {{1.5, 2}, {2.0, 2}, {0, 0}, {-3, 0}, {100, kN - 1}};
  for (auto [minutes, sample] : cases) {
    setCell(MP::NormTable, NormColumn::Time, 1, minutes);
    EXPECT_EQ(sampleOfNormRow(1), sample) << minutes;
  }
}

TEST_F(NormalisationTest, NormTimeAndPosTimeLimitEachOther) {
  load();
  analyze(SubtractNeg::None);
  EXPECT_EQ(panel::minimumOf(panel::mainpanel, MP::PosTime), 1);
  EXPECT_EQ(panel::maximumOf(panel::mainpanel, MP::NormTime), 4);
  commit(MP::NormTime, 9);
  EXPECT_EQ(value(MP::NormTime), 4);
  // NormTime now stands at 4 and is the lower limit of PosTime, so 2 is raised to 4.
  commit(MP::PosTime, 2);
  EXPECT_EQ(value(MP::PosTime), 4);

  // Times beyond the end of the data give the last sample.
  commit(MP::PosTime, 100);
  // PosTime has to go up first: while it stood at 4, this 50 would have been cut to 4.
  commit(MP::NormTime, 50);
  EXPECT_EQ(value(MP::NormTime), 50);
  // The control keeps the 50 minutes, but the table shows the time of the sample used, 5 minutes.
  for (int ch = 0; ch < 4; ++ch) {
    EXPECT_EQ(normCell(NormColumn::Time, normRow(ch)), kN - 1);
    EXPECT_EQ(normCell(NormColumn::Time, posRow(ch)), kN - 1);
  }
}

} // namespace
} // namespace quelt::pipeline::test
