/*
 * Checks the fit of ratio against the natural logarithm of concentration, and the estimates read
 * back from it. The reference test parses stored cases into structs, refits each case's points and
 * compares line, statistics and estimates in turn, each stage using the result of the one before.
 * Three further tests use small tables written in the code to check the interval against the
 * prediction band, the extrapolation flag and the test for a fitted line. The last one goes
 * through the panel: it fills the table, presses the button, then overrides the gain.
 */
#include "headless_program.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "quant/calibration_statistics.h"
#include "quant/current_calibration.h"
#include "session/calibration_model.h"
#include "session/panel_calibration.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::quant {
namespace {

namespace MP = panel::MainPanel;

// One case of tests/data/calibration/interval_reference.txt (see make_interval_reference.py).
struct ReferenceRun {
  double ratio = 0, estimate = 0;
  // Empty when the reference gives the word "unbounded" in place of two limits.
  std::optional<ConcentrationRange> interval;
  bool extrapolated = false;
};
struct ReferenceCase {
  std::string name;
  std::vector<double> concentrations, ratios, residuals;
  CalibrationLine line;
  double sd = 0, t = 0, r2 = 0;
  std::vector<ReferenceRun> runs;
};

// Reads one record per line, keyed by its first word. A "case" line opens a new entry and every
// later record fills the latest one, so a "case" line has to come before any data.
std::vector<ReferenceCase> readReference() {
  std::ifstream in(test::sourcePath("tests/data/calibration/interval_reference.txt"));
  std::vector<ReferenceCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "case") {
      cases.emplace_back();
      // The name is the rest of the line, so it may contain spaces; std::ws drops the blank before
      // it.
      std::getline(fields >> std::ws, cases.back().name);
      continue;
    }
    if (kind.empty() || kind[0] == '#') continue;
    ReferenceCase& c = cases.back();
    double a = 0, b = 0;
    if (kind == "point") {
      fields >> a >> b;
      c.concentrations.push_back(a);
      c.ratios.push_back(b);
    } else if (kind == "line") {
      fields >> c.line.gain >> c.line.offset;
    } else if (kind == "residual") {
      fields >> a;
      c.residuals.push_back(a);
    } else if (kind == "sd") {
      fields >> c.sd;
    } else if (kind == "t") {
      fields >> c.t;
    } else if (kind == "r2") {
      fields >> c.r2;
    } else if (kind == "run") {
      ReferenceRun run;
      // Read as text because it may be a number or the word "unbounded". In the second case no
      // upper limit follows: "run 1.5 30 20 45 0" has limits 20 and 45, while "run 1.5 30
      // unbounded 0" goes straight on to the extrapolated flag.
      std::string low;
      fields >> run.ratio >> run.estimate >> low;
      if (low != "unbounded") {
        double high = 0;
        fields >> high;
        run.interval = ConcentrationRange{std::stod(low), high};
      }
      int extrapolated = 0;
      fields >> extrapolated;
      run.extrapolated = extrapolated != 0;
      c.runs.push_back(run);
    }
  }
  return cases;
}

TEST(CalibrationStatistics, AgreeWithTheIndependentReference) {
  const std::vector<ReferenceCase> cases = readReference();
  // A file that could not be opened yields no cases; without this check the loop would then pass
  // without comparing anything.
  ASSERT_EQ(cases.size(), 4u);
  int bounded = 0, unbounded = 0, below = 0, above = 0;
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto line = leastSquaresLine(c.concentrations, c.ratios);
    ASSERT_TRUE(line.has_value());
    EXPECT_NEAR_REL(line->gain, c.line.gain, 1e-9);
    EXPECT_NEAR_REL(line->offset, c.line.offset, 1e-9);

    const CalibrationStatistics s = calibrationStatistics(c.concentrations, c.ratios, *line);
    // Stops here on a size mismatch, since the loop below indexes both vectors by the same i.
    ASSERT_EQ(s.residuals.size(), c.residuals.size());
    for (std::size_t i = 0; i < c.residuals.size(); ++i)
      EXPECT_NEAR(s.residuals[i], c.residuals[i], 1e-12) << "point " << i;
    EXPECT_NEAR_REL(s.residualSd, c.sd, 1e-9);
    EXPECT_NEAR_REL(s.tQuantile, c.t, 1e-9);
    EXPECT_NEAR_REL(s.rSquared, c.r2, 1e-9);
    EXPECT_EQ(s.range.low, *std::min_element(c.concentrations.begin(), c.concentrations.end()));
    EXPECT_EQ(s.range.high, *std::max_element(c.concentrations.begin(), c.concentrations.end()));

    for (const ReferenceRun& run : c.runs) {
      SCOPED_TRACE(run.ratio);
      const ConcentrationEstimate e = estimateConcentration(s, *line, run.ratio);
      EXPECT_NEAR_REL(e.value, run.estimate, 1e-9);
      EXPECT_EQ(e.extrapolated, run.extrapolated);
      // Both must have an interval or both lack one; the branch below tests only run.interval
      // before dereferencing e.interval.
      ASSERT_EQ(e.interval.has_value(), run.interval.has_value());
      if (run.interval) {
        EXPECT_NEAR_REL(e.interval->low, run.interval->low, 1e-6);
        EXPECT_NEAR_REL(e.interval->high, run.interval->high, 1e-6);
        EXPECT_LE(e.interval->low, e.value);
        EXPECT_GE(e.interval->high, e.value);
        ++bounded;
      } else {
        ++unbounded;
      }
      // The gain is negative: a ratio above the span is a concentration below the range.
      if (run.extrapolated) ++(e.value < s.range.low ? below : above);
    }
  }
  // The reference has to exercise both kinds of interval and extrapolation at both ends; otherwise
  // the branches above could go untested unnoticed.
  EXPECT_GT(bounded, 0);
  EXPECT_GT(unbounded, 0);
  EXPECT_GT(below, 0);
  EXPECT_GT(above, 0);
}

TEST(CalibrationStatistics, TheIntervalEndsLieOnThePredictionBand) {
  const std::vector<double> c{10, 100, 1000, 10000};
  const std::vector<double> r{1.61, 1.39, 1.22, 0.99};
  const CalibrationLine line = *leastSquaresLine(c, r);
  const CalibrationStatistics s = calibrationStatistics(c, r, line);
  // The fit is about ratio = 1.81 - 0.088 ln c, so 1.5 and 1.0 give roughly 34 and 9800, inside
  // the range, while 1.8 gives about 1.1, below the lowest point at 10.
  for (double ratio : {1.5, 1.0, 1.8}) {
    const ConcentrationEstimate e = estimateConcentration(s, line, ratio);
    ASSERT_TRUE(e.interval.has_value());
    // The gain is negative: the line lies above the ratio at the low end, so there the band's
    // lower edge meets it, and its upper edge at the high end.
    EXPECT_NEAR(predictionBand(s, line, e.interval->low).low, ratio, 1e-12);
    EXPECT_NEAR(predictionBand(s, line, e.interval->high).high, ratio, 1e-12);
  }
}

TEST(CalibrationStatistics, ExtrapolatedOnlyOutsideTheCalibratedRange) {
  // Points on the line exactly: no scatter, an interval of no width.
  const CalibrationLine line{-0.1, 1.8};
  const std::vector<double> c{10, 1000, 100000};
  std::vector<double> r;
  for (double x : c)
    r.push_back(line.gain * std::log(x) + line.offset);
  const CalibrationStatistics s = calibrationStatistics(c, r, line);
  EXPECT_EQ(s.residualSd, 0.0);
  struct Case {
    double concentration;
    bool extrapolated;
  };
  // Pairs straddle each end closely: 9.99 and 10.001 around 10, 99999 and 100001 around 100000.
  // The ends themselves are not tried, as rounding through the logarithm and back could put them
  // on either side.
  for (const Case& k : {Case{10.001, false}, Case{99999, false}, Case{500, false}, Case{9.99, true},
                        Case{100001, true}, Case{1e-3, true}}) {
    SCOPED_TRACE(k.concentration);
    const ConcentrationEstimate e =
        estimateConcentration(s, line, line.gain * std::log(k.concentration) + line.offset);
    EXPECT_NEAR_REL(e.value, k.concentration, 1e-12);
    EXPECT_EQ(e.extrapolated, k.extrapolated);
    ASSERT_TRUE(e.interval.has_value());
    EXPECT_NEAR_REL(e.interval->low, e.value, 1e-12);
    EXPECT_NEAR_REL(e.interval->high, e.value, 1e-12);
  }
}

// The comparison needs a tolerance between two bounds: a relative change of 1e-15 must pass, while
// rounding the gain from about -0.0881618 to -0.08816, a relative change of about 2e-5, must not.
TEST(CalibrationStatistics, AFittedModelIsTheLeastSquaresLineOfThreePointsOrMore) {
  const std::vector<double> c{10, 100, 1000, 10000};
  const std::vector<double> r{1.61, 1.39, 1.22, 0.99};
  const CalibrationLine fit = *leastSquaresLine(c, r);
  EXPECT_TRUE(isFittedTo(c, r, fit));
  // Saved with 16 digits and read back: still the fit.
  EXPECT_TRUE(isFittedTo(c, r, {fit.gain * (1 + 1e-15), fit.offset * (1 - 1e-15)}));
  // Typed with five digits, or a table changed after the fit: not the fit.
  EXPECT_FALSE(isFittedTo(c, r, {std::round(fit.gain * 1e5) / 1e5, fit.offset}));
  // Only the last ratio differs, 1.0 for 0.99, so the old line no longer fits the table best.
  EXPECT_FALSE(isFittedTo(c, std::vector<double>{1.61, 1.39, 1.22, 1.0}, fit));
  // Two points, one concentration, or a line that is not a number.
  EXPECT_FALSE(
      isFittedTo(std::vector<double>{10, 100}, std::vector<double>{1.6, 1.4},
                 *leastSquaresLine(std::vector<double>{10, 100}, std::vector<double>{1.6, 1.4})));
  // With a single concentration there is no spread to determine a gain from, whatever line is
  // offered.
  EXPECT_FALSE(
      isFittedTo(std::vector<double>{10, 10, 10}, std::vector<double>{1.6, 1.4, 1.2}, fit));
  EXPECT_FALSE(isFittedTo(c, r, {std::nan(""), fit.offset}));
}

class CurrentCalibrationTest : public test::HeadlessProgramTest {};

TEST_F(CurrentCalibrationTest, TheModelButtonsFitCountsAsFittedAndATypedGainDoesNot) {
  const double rows[][2] = {{10, 1.61}, {100, 1.39}, {1000, 1.22}, {10000, 0.99}};
  // Table rows count from 1 and the array from 0, hence row - 1. Column 1 takes the concentration,
  // column 2 the ratio.
  for (int row = 1; row <= 4; ++row) {
    panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 1, row, rows[row - 1][0]);
    panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 2, row, rows[row - 1][1]);
  }
  EXPECT_FALSE(session::currentCalibration().fitted()); // the default model
  ASSERT_EQ(press(MP::Model), 0);
  const CurrentCalibration fitted = session::currentCalibration();
  // Has to hold before the statistics are dereferenced below.
  ASSERT_TRUE(fitted.fitted());
  EXPECT_EQ(fitted.points.n, 4u);
  EXPECT_EQ(fitted.statistics->residuals.size(), 4u);
  EXPECT_EQ(fitted.statistics->range.low, 10);
  EXPECT_EQ(fitted.statistics->range.high, 10000);

  // The table stays as it was; only the gain moves away from the fitted value of about -0.088. The
  // calibration is then fetched again, because the object held above is a snapshot from before the
  // edit.
  ASSERT_EQ(commit(MP::ModelGain, -0.07), 0);
  EXPECT_FALSE(session::currentCalibration().fitted());
}

} // namespace
} // namespace quelt::quant
