// The calibration plot on its tab in the window, driven through the window's own widgets, and
// the drawing it shares with the report.

#include "analysis/result_record.h"
#include "app/panel_record.h"
#include "data/data_store.h"
#include "panel/main_panel.h"
#include "panel/qt/calibration_page.h"
#include "panel/qt/choice_views.h"
#include "panel/qt/command_button.h"
#include "panel/qt/menu_bar_view.h"
#include "panel/qt/table_view.h"
#include "panel/toolkit.h"
#include "report/calibration_plot.h"
#include "test_support.h"
#include "window_fixture.h"

#include <qcustomplot.h>

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>

#include <gtest/gtest.h>

namespace quelt::test {
namespace {

namespace MP = panel::MainPanel;

// Returns the first graph with that name, or null, which the tests also use to show that something
// is not drawn. The names have to match those the drawing sets.
QCPGraph* graphNamed(QCustomPlot& plot, const QString& name) {
  for (int i = 0; i < plot.graphCount(); ++i)
    if (plot.graph(i)->name() == name) return plot.graph(i);
  return nullptr;
}

// Error bars are plottables but not graphs, so they do not appear among the graphs searched above
// and are found by their type instead.
QCPErrorBars* intervalBar(QCustomPlot& plot) {
  for (int i = 0; i < plot.plottableCount(); ++i)
    if (auto* bars = qobject_cast<QCPErrorBars*>(plot.plottable(i))) return bars;
  return nullptr;
}

// Where the bar of the one estimate begins and ends.
std::pair<double, double> barEnds(QCustomPlot& plot) {
  QCPGraph* mark = graphNamed(plot, QStringLiteral("This run"));
  QCPErrorBars* bars = intervalBar(plot);
  // Anything but exactly one mark and one bar gives NaN. EXPECT_NEAR fails for NaN, so a missing
  // bar shows as a failed check instead of a null access.
  if (mark == nullptr || bars == nullptr || mark->dataCount() != 1 || bars->dataCount() != 1)
    return {NAN, NAN};
  const double at = mark->data()->at(0)->key;
  // The bar stores distances from its mark, not positions: a mark at 10 with errorMinus 2 and
  // errorPlus 3 runs from 8 to 13.
  return {at - bars->data()->at(0).errorMinus, at + bars->data()->at(0).errorPlus};
}

// Adds the calibration plot to the window of WindowTest and works it by clicks, then compares what
// is drawn with the result record read from the same panel.
class CalibrationPlotTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Has to follow the base SetUp, because the plot is added to *window.
    report::addCalibrationPlot(*window);
  }
  panel::qt::CalibrationPage& page() const { return window->calibrationPage(); }
  QCustomPlot& plot() const { return page().plot(); }
  void click(int button) {
    QTest::mouseClick(widget<panel::qt::CommandButton>(button), Qt::LeftButton);
  }
  // As the README calibrates (automatic threshold, the example dilution series) and estimates
  // its unknown sample, through the window's buttons.
  void estimateUnknownSample() {
    // The click toggles the box, so it has to start unchecked; the next line confirms that it
    // ended up on.
    widget<panel::qt::CheckBoxView>(MP::AutoThreshold)->box()->click();
    ASSERT_EQ(panel::getInt(panel::mainpanel, MP::AutoThreshold), 1);
    // The answer is handed over before the click, so that it is ready when the calibration asks
    // for its file.
    dialogs().answer(sourcePath("examples/dilution/dilution.cal").string());
    click(MP::AutoCal);
    ASSERT_NE(loadRun("unknown_sample.csv"), 0);
    click(MP::Estimate);
  }
  // Reads the panel anew on every call, so a record kept from before a change still holds the
  // earlier estimate to compare with.
  analysis::ResultRecord record() const { return app::recordOfPanel(data::QUELTfilename, true); }
  void expectBarOf(const analysis::ResultRecord& r) {
    // The terms are tested from left to right, so the interval is looked at only when there is a
    // concentration. The dereferences below rely on this line.
    ASSERT_TRUE(r.concentration && r.concentration->interval && r.ratio);
    const auto [low, high] = barEnds(plot());
    // The tolerance is relative, since concentrations can span several powers of ten. Some is
    // needed because the ends are rebuilt from the mark and its two distances, which rounds.
    EXPECT_NEAR(low, r.concentration->interval->low, 1e-12 * r.concentration->interval->low);
    EXPECT_NEAR(high, r.concentration->interval->high, 1e-12 * r.concentration->interval->high);
    QCPGraph* mark = graphNamed(plot(), QStringLiteral("This run"));
    EXPECT_DOUBLE_EQ(mark->data()->at(0)->key, r.concentration->value);
    EXPECT_DOUBLE_EQ(mark->data()->at(0)->value, *r.ratio);
  }
};

TEST_F(CalibrationPlotTest, ReachedFromTheViewMenuTheButtonAndItsShortcut) {
  EXPECT_EQ(window->graphTabs().currentIndex(), 0) << "the run's graphs come first";
  QAction& show = window->showCalibrationAction();
  EXPECT_EQ(show.shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
  EXPECT_FALSE(show.toolTip().isEmpty());
  EXPECT_TRUE(window->menus().menu(panel::MenuBar::View)->actions().contains(&show));
  auto* button = window->findChild<QToolButton*>(QStringLiteral("CalibrationPlotButton"));
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->toolTip().isEmpty());
  // The action is a toggle: the button brings the calibration tab forward, the first trigger
  // returns to the graphs, and the second shows the calibration again, which leaves the page
  // visible for the placeholder checks.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(window->graphTabs().currentWidget(), &page());
  EXPECT_TRUE(show.isChecked());
  show.trigger();
  EXPECT_EQ(window->graphTabs().currentIndex(), 0) << "the shortcut goes back to the graphs";
  show.trigger();
  // A fresh start has no fitted model: a placeholder says what to do.
  EXPECT_TRUE(page().isVisible());
  EXPECT_FALSE(page().showsPlot());
  EXPECT_TRUE(page().placeholder().isVisible());
  EXPECT_NE(page().placeholder().text().indexOf(QStringLiteral("press Model")), -1);
}

TEST_F(CalibrationPlotTest, ShowsThePointsTheLineTheBandAndTheEstimateWithItsInterval) {
  // The tab is opened before there is a model, so the plot has to appear through updates while the
  // page is already in front.
  window->showCalibrationAction().trigger();
  estimateUnknownSample();
  const analysis::ResultRecord r = record();
  ASSERT_TRUE(page().showsPlot());

  QCPGraph* points = graphNamed(plot(), QStringLiteral("Calibration points"));
  ASSERT_NE(points, nullptr);
  ASSERT_EQ(static_cast<std::size_t>(points->dataCount()), r.calibration.points.n);
  EXPECT_EQ(points->dataCount(), 6);
  for (int i = 0; i < points->dataCount(); ++i) {
    // The values are compared exactly, as they are expected unchanged. QCPGraph keeps its data
    // sorted by key, so matching by index also needs the record's points in ascending
    // concentration.
    EXPECT_EQ(points->data()->at(i)->key, r.calibration.points.x[static_cast<std::size_t>(i)]);
    EXPECT_EQ(points->data()->at(i)->value, r.calibration.points.y[static_cast<std::size_t>(i)]);
  }
  // The line is the model's, and the band holds it over the whole plot, beyond the points.
  QCPGraph* line = graphNamed(plot(), QStringLiteral("Fitted line"));
  // The graph with the band's name is its lower edge: its values are compared with expected.low
  // further down.
  QCPGraph* band = graphNamed(plot(), QStringLiteral("95 % prediction band"));
  ASSERT_NE(line, nullptr);
  ASSERT_NE(band, nullptr);
  ASSERT_EQ(line->dataCount(), band->dataCount());
  // The drawn line must begin left of the first point and end right of the sixth, x[5].
  EXPECT_LT(line->data()->at(0)->key, r.calibration.points.x[0]);
  EXPECT_GT(line->data()->at(line->dataCount() - 1)->key, r.calibration.points.x[5]);
  // Every 37th sample is enough to spread checks over the whole curve. The model is linear in the
  // natural logarithm of the concentration: ratio = gain * ln(c) + offset.
  for (int i = 0; i < line->dataCount(); i += 37) {
    const double c = line->data()->at(i)->key;
    EXPECT_NEAR(line->data()->at(i)->value,
                r.calibration.line.gain * std::log(c) + r.calibration.line.offset, 1e-12);
    const quant::RatioBand expected =
        quant::predictionBand(*r.calibration.statistics, r.calibration.line, c);
    EXPECT_DOUBLE_EQ(band->data()->at(i)->value, expected.low);
    EXPECT_LT(expected.low, line->data()->at(i)->value);
  }
  // The upper edge is recognised by its fill, which reaches to the lower edge, and not by a name.
  QCPGraph* upper = nullptr;
  for (int i = 0; i < plot().graphCount(); ++i)
    if (plot().graph(i)->channelFillGraph() == band) upper = plot().graph(i);
  ASSERT_NE(upper, nullptr) << "the band is filled between its edges";

  expectBarOf(r);
  // The axis has to be wide enough for the whole interval, or the bar would be cut off at the
  // plot's border.
  const QCPRange x = plot().xAxis->range();
  EXPECT_TRUE(x.contains(r.concentration->interval->low) &&
              x.contains(r.concentration->interval->high));
}

TEST_F(CalibrationPlotTest, FollowsTheTableTheModelAndTheEstimate) {
  window->showCalibrationAction().trigger();
  estimateUnknownSample();
  // Kept to show later that the edited point really changes the estimate.
  const analysis::ResultRecord before = record();
  auto* table = widget<panel::qt::TableView>(MP::CalibrationTable);

  // A point edited after the fit: the model no longer fits the table.
  table->item(0, 1)->setText(QStringLiteral("1.65"));
  EXPECT_FALSE(page().showsPlot());
  EXPECT_TRUE(page().placeholder().isVisible());

  // Fitted again: the new line, and no estimate until Estimate is pressed.
  click(MP::Model);
  ASSERT_TRUE(page().showsPlot());
  EXPECT_EQ(graphNamed(plot(), QStringLiteral("This run")), nullptr);
  EXPECT_EQ(intervalBar(plot()), nullptr);
  // Row 0, column 1 holds the first point's ratio, so the edited 1.65 must come back as that
  // point's height.
  EXPECT_EQ(graphNamed(plot(), QStringLiteral("Calibration points"))->data()->at(0)->value, 1.65);

  click(MP::Estimate);
  const analysis::ResultRecord after = record();
  ASSERT_TRUE(after.concentration && after.concentration->interval);
  // Moving one point changes the line and its scatter, so an unchanged lower end would mean the
  // old fit was still in use.
  EXPECT_NE(after.concentration->interval->low, before.concentration->interval->low);
  expectBarOf(after);

  // Changed while the run's graphs are in front: drawn anew when the plot is shown.
  window->showCalibrationAction().trigger();
  table->item(0, 1)->setText(QStringLiteral("1.59"));
  window->showCalibrationAction().trigger();
  // The edit leaves no model that fits the table. A plot still showing here would mean that a
  // change made behind the other tab was missed.
  EXPECT_FALSE(page().showsPlot());
}

// Three points too scattered to tell the gain from 0: no side of the interval is bounded, so the
// bar runs across the whole plot.
TEST(CalibrationPlotDrawing, AnUnboundedIntervalRunsToThePlotsEdges) {
  quant::CurrentCalibration calibration;
  calibration.points.n = 3;
  calibration.points.x = {1, 10, 100};
  calibration.points.y = {1.0, 1.4, 0.9};
  // Against ln(x) the outer points give a gain of (0.9 - 1.0) / ln(100), about -0.022, while the
  // middle point lies 0.3 above the line. With a standard error near 0.11, the gain cannot be told
  // from 0.
  calibration.line =
      *quant::leastSquaresLine(calibration.points.concentrations(), calibration.points.ratios());
  calibration.statistics = quant::calibrationStatistics(
      calibration.points.concentrations(), calibration.points.ratios(), calibration.line);
  // This is the mean of the three ratios, so the line reads it at the middle concentration, 10:
  // there is an estimate, though it has no interval.
  const double ratio = 1.1;
  const std::optional<analysis::ConcentrationRecord> estimate =
      analysis::concentrationFor(ratio, calibration);
  ASSERT_TRUE(estimate.has_value());
  ASSERT_FALSE(estimate->interval.has_value());

  QCustomPlot plot;
  ASSERT_TRUE(report::fillCalibrationPlot(plot, calibration, estimate, ratio));
  const auto [low, high] = barEnds(plot);
  const QCPRange edges = plot.xAxis->range();
  // With no interval to draw, the bar takes its ends from the axis range, so the range has to be
  // final before the bar's distances are set.
  EXPECT_NEAR(low, edges.lower, 1e-12 * edges.lower);
  EXPECT_NEAR(high, edges.upper, 1e-12 * edges.upper);

  QCustomPlot unfitted;
  // A line without statistics has no band to draw: the fill must return false and leave the plot
  // empty, not half drawn.
  calibration.statistics.reset();
  EXPECT_FALSE(report::fillCalibrationPlot(unfitted, calibration, estimate, ratio));
  EXPECT_EQ(unfitted.plottableCount(), 0);
}

} // namespace
} // namespace quelt::test
