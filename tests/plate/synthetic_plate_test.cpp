// Synthetic plates made from a known standard curve, scatter and dropouts: the figures must come
// back within tolerances stated from the design's own uncertainty.

#include "plate_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace quelt::plate::test {
namespace {

// Normal deviates from a fixed generator (Box-Muller on the generator's own outputs, so that
// every standard library gives the same numbers).
class Scatter {
public:
  explicit Scatter(double sd) : sd_(sd) {}
  double next() {
    const double u1 = (static_cast<double>(engine_()) + 0.5) / 4294967296.0;
    const double u2 = (static_cast<double>(engine_()) + 0.5) / 4294967296.0;
    return sd_ * std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
  }

private:
  std::mt19937 engine_{20240528u};
  double sd_;
};

struct Design {
  double slope = -3.32; // efficiency 10^(1/3.32) - 1 = 1.0003
  double intercept = 38.0;
  double sd = 0.15; // cycles between replicate wells
  double q0 = 1.5;  // one-hit scale: LOD95 = q0 ln 20 = 4.49 copies
  int replicates = 6;
  std::vector<double> levels;
};

double trueEfficiency(const Design& d) {
  return std::pow(10.0, -1 / d.slope) - 1;
}

std::string wellAt(int index) {
  return std::string(1, static_cast<char>('A' + index / 24)) + std::to_string(index % 24 + 1);
}

// Standards, two unknowns of known quantity in triplicate and three NTCs. At each level the
// number of detected wells is the expected one, rounded; the first wells of a level miss.
std::vector<WellResult> syntheticPlate(const Design& d) {
  Scatter scatter(d.sd);
  std::vector<WellResult> wells;
  const auto ttpAt = [&](double q) {
    return d.intercept + d.slope * std::log10(q) + scatter.next();
  };
  for (double q : d.levels) {
    const int detected = static_cast<int>(std::lround(d.replicates * (1 - std::exp(-q / d.q0))));
    for (int r = 0; r < d.replicates; ++r) {
      const bool found = r >= d.replicates - detected;
      wells.push_back(standard(wellAt(static_cast<int>(wells.size())), q,
                               found ? std::optional(ttpAt(q)) : std::nullopt));
    }
  }
  for (auto [sample, q] : {std::pair{"U1", 2000.0}, std::pair{"U2", 50.0}})
    for (int r = 0; r < 3; ++r)
      wells.push_back(
          well(wellAt(static_cast<int>(wells.size())), sample, SampleType::Unkn, ttpAt(q)));
  for (int r = 0; r < 3; ++r)
    wells.push_back(
        well(wellAt(static_cast<int>(wells.size())), "NTC", SampleType::Ntc, std::nullopt));
  return wells;
}

const ReplicateGroup& groupOf(const PlateSummary& s, const std::string& sample) {
  for (const ReplicateGroup& group : s.groups)
    if (group.sample == sample) return group;
  throw std::runtime_error("no group " + sample);
}

// 6 levels in the fit, six wells each: the slope's standard error is 0.15 / sqrt(105) = 0.015,
// so 0.05 is more than three of them; the efficiency follows the slope (0.42 per cycle of
// slope here), hence 0.025.
TEST(SyntheticPlate, SlopeEfficiencyAndDetectionLimitComeBack) {
  Design d;
  d.levels = {1e6, 1e5, 1e4, 1e3, 100, 10, 3, 1};
  const PlateSummary s = summarize(syntheticPlate(d));
  ASSERT_EQ(s.curves.size(), 1u);
  const StandardCurve& curve = s.curves.front();
  ASSERT_TRUE(curve.line);
  EXPECT_NEAR(curve.line->slope, d.slope, 0.05);
  EXPECT_NEAR(curve.line->intercept, d.intercept, 0.2);
  EXPECT_NEAR(*efficiencyOf(curve), trueEfficiency(d), 0.025);
  EXPECT_NEAR(curve.line->residualSd, d.sd, 0.05);
  // Levels 3 (5 of 6) and 1 (3 of 6) are partly detected: reported, left out of the fit.
  EXPECT_EQ(curve.line->n, 36u);
  EXPECT_EQ(fittedLevelCount(curve), 6);
  EXPECT_EQ(calibratedRange(curve)->low, 10.0);
  EXPECT_EQ(calibratedRange(curve)->high, 1e6);
  EXPECT_EQ(curve.levels[0].detected, 3);
  EXPECT_EQ(curve.levels[1].detected, 5);
  EXPECT_FALSE(curve.levels[1].inFit);
  EXPECT_EQ(findingOf(s, "standard-level-left-out")->wells,
            (std::vector<std::string>{"B19", "B20", "B21"}));
  // Two partly detected levels overlap: the logistic fit, within a factor of two of the
  // design's 4.49 copies (six wells a level pin it no closer).
  EXPECT_EQ(curve.lod.rule, LodRule::Logistic);
  EXPECT_GT(*curve.lod.quantity, 4.49 / 2);
  EXPECT_LT(*curve.lod.quantity, 4.49 * 2);
  // The unknowns' intervals hold their true quantities; no QC finding but the levels left out.
  EXPECT_LT(groupOf(s, "U1").estimate->interval->low, 2000.0);
  EXPECT_GT(groupOf(s, "U1").estimate->interval->high, 2000.0);
  EXPECT_LT(groupOf(s, "U2").estimate->interval->low, 50.0);
  EXPECT_GT(groupOf(s, "U2").estimate->interval->high, 50.0);
  EXPECT_EQ(codesOf(s),
            (std::vector<std::string>{"standard-level-left-out", "standard-level-left-out"}));
}

// The plate a qPCR laboratory runs: triplicates from 1e8 to 10 copies, the last level partly
// detected. Efficiency in 90-110 %, R² of at least 0.995, every NTC negative, standards
// back-calculated within a factor of two, and an LOD between the last fully and the partly
// detected level.
TEST(SyntheticPlate, DilutionPlateInTriplicateMeetsTheFieldsChecks) {
  Design d;
  d.replicates = 3;
  d.q0 = 9; // 10 copies: 2 of 3 detected
  d.sd = 0.2;
  d.levels = {1e8, 1e7, 1e6, 1e5, 1e4, 1e3, 100, 10};
  const PlateSummary s = summarize(syntheticPlate(d));
  const StandardCurve& curve = s.curves.front();
  ASSERT_TRUE(curve.line);
  EXPECT_GE(*efficiencyOf(curve), 0.90);
  EXPECT_LE(*efficiencyOf(curve), 1.10);
  EXPECT_GE(curve.line->rSquared, 0.995);
  EXPECT_EQ(findingOf(s, "negative-control-positive"), nullptr);
  for (std::size_t i = 0; i < s.wells.size(); ++i) {
    if (s.wells[i].type != SampleType::Std || !s.figures[i].estimate) continue;
    const double ratio = s.figures[i].estimate->value / s.wells[i].quantity->value;
    EXPECT_GT(ratio, 0.5) << s.wells[i].well;
    EXPECT_LT(ratio, 2.0) << s.wells[i].well;
  }
  EXPECT_EQ(curve.levels.front().detected, 2);
  EXPECT_EQ(curve.lod.rule, LodRule::OneHit);
  EXPECT_GT(*curve.lod.quantity, 10.0);
  EXPECT_LT(*curve.lod.quantity, 100.0);
  ASSERT_TRUE(curve.loq);
  EXPECT_GE(*curve.loq, 100.0);
}

} // namespace
} // namespace quelt::plate::test
