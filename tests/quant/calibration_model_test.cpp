/*
 * Checks the calibration table and the model fitted to it, ratio = gain × ln(concentration) +
 * offset, through the panel controls a user would press. Tests fill the table with setRows, preset
 * the coefficients with setModel, press Model, a coefficient or Estimate, and read back values,
 * colours and messages. The expected fit comes from leastSquares and rSquaredOf, a closed-form
 * calculation kept in the test and independent of the program's own fit. Presets matter because a
 * refused fit must leave all three model values as they were.
 */
#include "headless_program.h"
#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/number_format.h"
#include "panel/toolkit.h"
#include "session/calibration_model.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::quant {
namespace {

namespace MP = panel::MainPanel;
// Row colours: yellow for an empty row, green for a usable point, red for a row with an invalid
// value.
constexpr int R = panel::Color::Red, Y = panel::Color::Yellow, G = panel::Color::Green;
constexpr double kInf = std::numeric_limits<double>::infinity();
using Row = std::pair<double, double>; // concentration, ratio

class CalibrationTest : public test::HeadlessProgramTest {
protected:
  void SetUp() override {
    HeadlessProgramTest::SetUp();
    clearMessages();
  }
  // Writes all six rows, filling those not given with zeros, which count as empty, so nothing
  // remains from an earlier call. Entries beyond the sixth are ignored.
  static void setRows(const std::vector<Row>& rows) {
    for (int row = 1; row <= 6; ++row) {
      const Row r = row <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row - 1)]
                                                         : Row{0.0, 0.0};
      panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 1, row, r.first);
      panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 2, row, r.second);
    }
  }
  // Both cells of a row must share one colour; a mismatch fails the test here, and the
  // concentration cell's colour is returned.
  static int rowColour(int row) {
    const int c1 = panel::tableCell(panel::mainpanel, MP::CalibrationTable, 1, row).textBgColor;
    const int c2 = panel::tableCell(panel::mainpanel, MP::CalibrationTable, 2, row).textBgColor;
    EXPECT_EQ(c1, c2) << "row " << row;
    return c1;
  }
  // The value as text in the control's own number format, which is how the tests see that a NaN
  // reads "n/a" and an infinity "inf".
  static std::string shown(int control) {
    return panel::formatNumber(panel::getDouble(panel::mainpanel, control),
                               panel::panel(panel::mainpanel).control(control).format);
  }
  static void setModel(double gain, double offset, double rSquared) {
    panel::setDouble(panel::mainpanel, MP::ModelGain, gain);
    panel::setDouble(panel::mainpanel, MP::ModelOffset, offset);
    panel::setDouble(panel::mainpanel, MP::ModelRsq, rSquared);
  }
  // Compares exactly, so it suits values that must be untouched or come from the same arithmetic;
  // fitted values need a tolerance.
  void expectModel(double gain, double offset, double rSquared) const {
    EXPECT_EQ(value(MP::ModelGain), gain);
    EXPECT_EQ(value(MP::ModelOffset), offset);
    EXPECT_EQ(value(MP::ModelRsq), rSquared);
  }
};

// Declared ahead because leastSquares calls it.
double rSquaredOf(const std::vector<Row>& rows, double gain, double offset);

// Ordinary least squares of ratio against ln(concentration), with its R².
struct Line {
  double gain, offset, rSquared;
};
// Needs positive concentrations that are not all equal: the logarithm and the division for the
// gain depend on it.
Line leastSquares(const std::vector<Row>& rows) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const double n = static_cast<double>(rows.size());
  for (auto [c, r] : rows) {
    const double x = std::log(c);
    sx += x, sy += r, sxx += x * x, sxy += x * r;
  }
  // For the points (1, 1.5) and (e, 1.3), x is 0 and 1, so sx = 1, sy = 2.8, sxx = 1 and sxy =
  // 1.3. The gain is (2.6 - 2.8) / (2 - 1) = -0.2 and the offset (2.8 + 0.2) / 2 = 1.5.
  const double gain = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double offset = (sy - gain * sx) / n;
  return {gain, offset, rSquaredOf(rows, gain, offset)};
}
// Takes any coefficients, not just fitted ones. The result is 1 for a perfect match, 0 for a line
// no better than the mean ratio and negative for a worse one. The ratios must differ, since sst is
// the divisor.
double rSquaredOf(const std::vector<Row>& rows, double gain, double offset) {
  double mean = 0;
  for (auto [c, r] : rows)
    mean += r / static_cast<double>(rows.size());
  double sse = 0, sst = 0;
  for (auto [c, r] : rows) {
    const double e = r - (gain * std::log(c) + offset);
    sse += e * e;
    sst += (r - mean) * (r - mean);
  }
  return 1.0 - sse / sst;
}

TEST_F(CalibrationTest, RowsAreColouredByWhatTheyHold) {
  for (int row = 1; row <= 6; ++row)
    EXPECT_EQ(rowColour(row), Y) << "start-up: all empty";
  // In order: a usable point, an empty row, then a zero ratio, a negative concentration, a
  // negative ratio and an infinite concentration. Zero in both cells is empty; zero in one is an
  // error.
  setRows({{2.0, 1.1}, {0.0, 0.0}, {3.0, 0.0}, {-1.0, 1.2}, {1.0, -0.5}, {kInf, 1.0}});
  panel::setString(panel::mainpanel, MP::CalFilename, "dilution.cal");

  // The sequence runner's refresh keeps the file name.
  panel::callControlCallback(MP::CalibrationTable, 0, panel::Event::Commit);
  const int expected[] = {G, Y, R, R, R, R};
  for (int row = 1; row <= 6; ++row)
    EXPECT_EQ(rowColour(row), expected[row - 1]) << row;
  EXPECT_EQ(text(MP::CalFilename), "dilution.cal");

  // An edit of the table itself is no longer the sequence file's table.
  panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 2, 3, 0.8);
  press(MP::CalibrationTable);
  EXPECT_EQ(rowColour(3), G);
  EXPECT_EQ(text(MP::CalFilename), "");
  EXPECT_TRUE(messages().empty());
}

TEST_F(CalibrationTest, FewerThanThreePointsLeaveTheModelAlone) {
  // Four rows are filled but only the first and last are usable, so the count must go by valid
  // points.
  setRows({{1.0, 1.5}, {10.0, 0.0}, {-5.0, 1.2}, {100.0, 1.1}});
  setModel(-0.3, 2.0, 0.5);
  const panel::ScriptedDialogs::Message refusal{
      "Error", "At least 3 cal values are required to generate a model"};
  // Judging typed coefficients needs the same three points as a fit, so all three controls refuse
  // alike.
  for (int control : {MP::Model, MP::ModelGain, MP::ModelOffset}) {
    SCOPED_TRACE(control);
    clearMessages();
    EXPECT_EQ(press(control), -1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], refusal);
    expectModel(-0.3, 2.0, 0.5);
  }
}

TEST_F(CalibrationTest, PointsOnALogarithmicCurveGiveBackItsGainAndOffset) {
  // Rows 1, 3 and 6 filled: three points between empty rows.
  auto ratio = [](double c) { return -0.2 * std::log(c) + 1.5; };
  // Each ratio must stay above 0 to count as a point; the smallest, at 1000, is 1.5 - 0.2 × 6.908
  // = 0.118. The empty rows must be skipped, not taken as the end of the table.
  setRows(
      {{1.0, ratio(1.0)}, {0, 0}, {10.0, ratio(10.0)}, {0, 0}, {0, 0}, {1000.0, ratio(1000.0)}});
  EXPECT_EQ(press(MP::Model), 0);
  EXPECT_NEAR_REL(value(MP::ModelGain), -0.2, 1e-9);
  EXPECT_NEAR_REL(value(MP::ModelOffset), 1.5, 1e-9);
  EXPECT_NEAR(value(MP::ModelRsq), 1.0, 1e-12);
  EXPECT_TRUE(messages().empty());
}

TEST_F(CalibrationTest, TheFitIsTheLeastSquaresLineWhereverItStarts) {
  // These points do not lie exactly on a line, so R² is below 1 and the fit has a real minimum to
  // find.
  const std::vector<Row> rows{{0.5, 1.62}, {2.0, 1.31}, {8.0, 1.12}, {40.0, 0.74}, {300.0, 0.41}};
  const Line expected = leastSquares(rows);
  // The starts are the shallowest gain the model holds, a point far from the solution, and one
  // close to it.
  for (auto [gain, offset] : {Row{-0.001, 0.0}, Row{-25.0, 300.0}, Row{-0.2, 1.5}}) {
    SCOPED_TRACE(testing::Message() << "start " << gain << ", " << offset);
    setRows(rows);
    setModel(gain, offset, 0.0);
    press(MP::Model);
    EXPECT_NEAR_REL(value(MP::ModelGain), expected.gain, 1e-9);
    EXPECT_NEAR_REL(value(MP::ModelOffset), expected.offset, 1e-9);
    EXPECT_NEAR_REL(value(MP::ModelRsq), expected.rSquared, 1e-9);
  }
}

TEST_F(CalibrationTest, TypedCoefficientsAreJudgedWithoutAFit) {
  const std::vector<Row> rows{{1.0, 1.5}, {10.0, 1.1}, {100.0, 0.55}};
  setRows(rows);
  setModel(-0.5, 1.4, 0.0);
  EXPECT_EQ(press(MP::ModelGain), 0);
  // The typed line predicts 1.4, 0.249 and -0.903 for ratios of 1.5, 1.1 and 0.55. The squared
  // errors sum to 2.845 against a spread of 0.455, so R² is about -5.25.
  expectModel(-0.5, 1.4, rSquaredOf(rows, -0.5, 1.4));
  EXPECT_LT(value(MP::ModelRsq), 0.0) << "a poor typed model may score below 0";

  panel::setDouble(panel::mainpanel, MP::ModelOffset, 1.45);
  EXPECT_EQ(press(MP::ModelOffset), 0);
  EXPECT_NEAR_REL(value(MP::ModelRsq), rSquaredOf(rows, -0.5, 1.45), 1e-12);
  EXPECT_EQ(value(MP::ModelGain), -0.5);
  EXPECT_TRUE(messages().empty());
}

TEST_F(CalibrationTest, AFitWhoseGainTheModelCannotHoldIsRefused) {
  // ModelGain holds nothing above -0.001: writing such a fit would show a clamped, wrong model.
  struct Case {
    std::vector<Row> rows;
    std::string text;
  };
  // Each tenfold step adds ln 10 to x, so a ratio step of 0.2 × ln 10 makes the fitted gain
  // exactly the 0.2 quoted in the message. In the second case the ratio does fall, but at -0.0005
  // too gently.
  const double ln10 = std::log(10.0);
  const Case cases[] = {
      {{{1.0, 0.5}, {10.0, 0.5 + 0.2 * ln10}, {100.0, 0.5 + 0.4 * ln10}},
       "The fitted gain (0.2) is not below -0.001: the TTP ratio must fall as the concentration "
       "rises. The model was not changed"},
      {{{1.0, 1.0}, {10.0, 1.0 - 0.0005 * ln10}, {100.0, 1.0 - 0.001 * ln10}},
       "The fitted gain (-0.0005) is not below -0.001: the TTP ratio must fall as the "
       "concentration rises. The model was not changed"},
      // Degenerate data: no gain can be told from equal concentrations, and equal ratios say the
      // ratio does not depend on the concentration at all.
      {{{5.0, 1.2}, {5.0, 1.0}, {5.0, 0.9}},
       "All calibration concentrations are equal: no model can be fitted. The model was not "
       "changed"},
      {{{1.0, 0.9}, {10.0, 0.9}, {100.0, 0.9}},
       "All calibration ratios are equal: the TTP ratio does not change with the concentration. "
       "The model was not changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    setRows(c.rows);
    setModel(-0.3, 2.0, 0.5);
    clearMessages();
    EXPECT_EQ(press(MP::Model), -1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], (panel::ScriptedDialogs::Message{"Error", c.text}));
    expectModel(-0.3, 2.0, 0.5);
  }
}

TEST_F(CalibrationTest, RatiosWithoutSpreadLeaveRSquaredUndefined) {
  setRows({{1.0, 0.9}, {10.0, 0.9}, {100.0, 0.9}});
  setModel(-0.1, 1.0, 0.5);
  // The Model button refuses these same rows, but typed coefficients are accepted. With no spread
  // in the ratios, R² would divide by zero and is left as NaN.
  EXPECT_EQ(press(MP::ModelOffset), 0);
  EXPECT_TRUE(std::isnan(value(MP::ModelRsq)));
  EXPECT_EQ(shown(MP::ModelRsq), "n/a");
}

TEST_F(CalibrationTest, EstimateInvertsTheModelForTheShownRatio) {
  setModel(-0.2, 1.5, 1.0);
  struct Case {
    double ratio, concentration;
  };
  // The estimate is e^((ratio - offset) / gain): 1.3 gives (-0.2) / (-0.2) = 1, hence e, and 0.3
  // gives (-1.2) / (-0.2) = 6, hence e^6.
  for (const Case& c : {Case{1.5, 1.0}, Case{1.3, std::numbers::e}, Case{0.3, std::exp(6.0)}}) {
    panel::setDouble(panel::mainpanel, MP::TTPratio, c.ratio);
    EXPECT_EQ(press(MP::Estimate), 0);
    EXPECT_NEAR_REL(value(MP::Concentration), c.concentration, 1e-12) << c.ratio;
  }
  // A new model or a new ratio does not recompute the estimate, but the old one no longer
  // holds: it is cleared until Estimate runs again.
  setRows({{1.0, 1.5}, {10.0, 1.1}, {100.0, 0.55}});
  press(MP::Model);
  EXPECT_TRUE(panel::isCleared(panel::mainpanel, MP::Concentration));
  press(MP::Estimate);
  EXPECT_FALSE(panel::isCleared(panel::mainpanel, MP::Concentration));
  // Setting the ratio is enough to clear the estimate; no button is pressed in between.
  panel::setDouble(panel::mainpanel, MP::TTPratio, 1.5);
  EXPECT_TRUE(panel::isCleared(panel::mainpanel, MP::Concentration));
  // An estimate from no ratio at all is no number either.
  panel::clearValue(panel::mainpanel, MP::TTPratio);
  press(MP::Estimate);
  EXPECT_TRUE(std::isnan(value(MP::Concentration)));
}

TEST_F(CalibrationTest, AnEstimateThatIsNotANumberReadsAsSuch) {
  // With the ratio at 0 the exponent is (0 - 1000) / -0.001 = 1e6, far beyond the roughly 709 at
  // which e^x overflows a double.
  setModel(-0.001, 1000.0, 1.0);
  panel::setDouble(panel::mainpanel, MP::TTPratio, 0.0); // e^(1e6)
  press(MP::Estimate);
  EXPECT_EQ(value(MP::Concentration), kInf);
  EXPECT_EQ(shown(MP::Concentration), "inf");

  // A ratio of 0 over 0 from the cursors.
  panel::setDouble(panel::mainpanel, MP::TTPratio, std::numeric_limits<double>::quiet_NaN());
  press(MP::Estimate);
  EXPECT_TRUE(std::isnan(value(MP::Concentration)));
  EXPECT_EQ(shown(MP::Concentration), "n/a");
}

TEST(ModelFunct, IsGainTimesTheNaturalLogarithmPlusOffset) {
  // The gain comes first and the offset second; swapping them would give -0.2 at concentration 1,
  // where the logarithm is 0.
  const double c[] = {-0.2, 1.5};
  EXPECT_DOUBLE_EQ(ModelFunct(1.0, c, 2), 1.5);
  EXPECT_DOUBLE_EQ(ModelFunct(std::numbers::e, c, 2), 1.3);
}

} // namespace
} // namespace quelt::quant
