/*
 * Checks the graphs in both directions between the panel model and the QCustomPlot widgets that
 * draw it. In one direction a test changes plots, axes or cursors in the model, calls
 * window->sync() and reads the widget's plottables and ranges. In the other it sends mouse or
 * wheel events to the widget and reads the cursor, the axis ranges and the recorded events from
 * the model. Gesture tests fix the axis ranges first, so that pixels have known coordinates, and
 * call record() before the gesture whose events they count.
 */
#include "window_fixture.h"

#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/qt/display_colors.h"
#include "panel/qt/graph_view.h"
#include "panel/toolkit.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quelt::test {
namespace {

namespace MP = panel::MainPanel;
using panel::Axis;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class GraphViewTest : public WindowTest {
protected:
  panel::qt::GraphView& raw() const { return *window->graph(MP::RawDataGraph); }
  panel::qt::GraphView& processed() const { return *window->graph(MP::ProcessedDataGraph); }
  // Sets both axes in the model and syncs at once, because pixel positions taken from the widget
  // are right only after it has the new ranges.
  void showRange(int graph, double x0, double x1, double y0, double y1) {
    panel::setAxisManual(panel::mainpanel, graph, Axis::Bottom, x0, x1);
    panel::setAxisManual(panel::mainpanel, graph, Axis::Left, y0, y1);
    window->sync();
  }
};

TEST_F(GraphViewTest, DrawsTheModelsPlotsWithTheirLooks) {
  const int p = panel::mainpanel;
  // An index of -1 deletes all plots of the graph, so the counts below start from zero.
  panel::deleteGraphPlot(p, MP::ProcessedDataGraph, -1);
  std::vector<double> x(100), y(100);
  for (int i = 0; i < 100; ++i) {
    x[static_cast<std::size_t>(i)] = i * 0.5;
    y[static_cast<std::size_t>(i)] = i * 10.0;
  }
  y[10] = kNaN;
  y[20] = kInf;
  const int curve =
      panel::plotXY(p, MP::ProcessedDataGraph, x, y, {panel::Color::Navy, true, true});
  panel::setPlotRightAxis(p, MP::ProcessedDataGraph, curve, true);
  panel::setPlotLegend(p, MP::ProcessedDataGraph, curve, "Chan NA OL");
  // The rectangle is kept by its handle so that it alone can be deleted later; the transparent
  // fill must come out as no brush at all.
  const int box = panel::plotRectangle(p, MP::ProcessedDataGraph, 5, 0, 60, 900, panel::Color::Cyan,
                                       panel::Color::Transparent);
  window->sync();

  panel::qt::GraphView& g = processed();
  // Plottables stand in the order in which they were plotted: the curve is 0 and the rectangle is
  // 1.
  ASSERT_EQ(g.plottableCount(), 2);
  auto* graph = dynamic_cast<QCPGraph*>(g.plottable(0));
  ASSERT_NE(graph, nullptr);
  // Samples that are not finite stay in the data as NaN, so all 100 points are still there and the
  // line breaks at 10 and 20. Dropping them would join their neighbours with a line.
  EXPECT_EQ(graph->data()->size(), 100);
  EXPECT_TRUE(std::isnan(graph->data()->at(10)->value));
  EXPECT_TRUE(std::isnan(graph->data()->at(20)->value)); // an infinity leaves a gap too
  // Navy is drawn in a shade of blue that reads on black; dotted, thick.
  EXPECT_EQ(graph->pen().color(), panel::qt::curveColor(panel::Color::Navy));
  EXPECT_EQ(graph->pen().style(), Qt::CustomDashLine);
  EXPECT_GT(graph->pen().widthF(), 1.0);
  EXPECT_EQ(graph->valueAxis(), g.yAxis2);
  EXPECT_EQ(graph->name(), "Chan NA OL");
  EXPECT_TRUE(g.legend->hasItemWithPlottable(graph));
  auto* frame = dynamic_cast<QCPCurve*>(g.plottable(1));
  ASSERT_NE(frame, nullptr);
  // Four corners need a fifth point, back at the first, to close the outline.
  EXPECT_EQ(frame->data()->size(), 5);
  EXPECT_EQ(frame->pen().color(), QColor(0, 255, 255));
  EXPECT_EQ(frame->brush().style(), Qt::NoBrush);

  // A plot already drawn is kept, not converted again; deleted plots go.
  panel::plotLine(p, MP::ProcessedDataGraph, 0, 0, 10, 10, panel::Color::White);
  window->sync();
  // The same pointer as before shows that the curve was not rebuilt when the line was added.
  EXPECT_EQ(g.plottable(0), graph);
  EXPECT_EQ(g.plottableCount(), 3);
  panel::deleteGraphPlot(p, MP::ProcessedDataGraph, box);
  window->sync();
  EXPECT_EQ(g.plottableCount(), 2);
  panel::deleteGraphPlot(p, MP::ProcessedDataGraph, -1);
  window->sync();
  EXPECT_EQ(g.plottableCount(), 0);
}

TEST_F(GraphViewTest, SamplesThatAreNotFiniteNeverBreakAPlot) {
  const int p = panel::mainpanel;
  // No sample here has a finite y, so there is nothing to scale to. The axis must still get finite
  // limits with the lower one below the upper.
  const std::vector<double> x{0, 1, kNaN, 3, -kInf};
  const std::vector<double> y{kNaN, kNaN, kNaN, kNaN, kNaN};
  panel::plotXY(p, MP::RawDataGraph, x, y, {});
  // A plot without samples still counts as a plottable, which makes two.
  panel::plotXY(p, MP::RawDataGraph, std::vector<double>{}, std::vector<double>{}, {});
  window->sync();
  EXPECT_EQ(raw().plottableCount(), 2);
  EXPECT_TRUE(std::isfinite(raw().xAxis->range().lower));
  EXPECT_LT(raw().xAxis->range().lower, raw().xAxis->range().upper);
  // Rendering to a pixmap runs the whole drawing code over these samples, not just the conversion.
  EXPECT_FALSE(raw().toPixmap().isNull());
}

TEST_F(GraphViewTest, AxesCarryTheirTitlesAndTheModelsRanges) {
  panel::qt::GraphView& g = raw();
  EXPECT_EQ(g.xAxis->label(), "Time (minutes from the run's start)");
  EXPECT_EQ(g.yAxis->label(), "Fluorescence Counts");
  EXPECT_EQ(g.yAxis2->label(), "Temperature (°C)") << "the format in force reads temperatures";
  EXPECT_EQ(g.xAxis2->label(), "Sample number");
  EXPECT_TRUE(g.yAxis2->visible());
  EXPECT_TRUE(g.xAxis2->visible());
  // The bottom and left axes fit the samples exactly, with no margin: x from 2 to 4 and y from 100
  // to 300. The right axis shows the range set by hand instead.
  panel::plotXY(panel::mainpanel, MP::RawDataGraph, std::vector<double>{2, 4},
                std::vector<double>{100, 300}, {});
  panel::setAxisManual(panel::mainpanel, MP::RawDataGraph, Axis::Right, 10, 60);
  window->sync();
  EXPECT_EQ(g.xAxis->range(), QCPRange(2, 4));
  EXPECT_EQ(g.yAxis->range(), QCPRange(100, 300));
  EXPECT_EQ(g.yAxis2->range(), QCPRange(10, 60));
}

TEST_F(GraphViewTest, DraggingTheWhiteCursorMovesItAndItsReadouts) {
  showRange(MP::RawDataGraph, 0, 100, 0, 1000);
  panel::qt::GraphView& g = raw();
  // The cursor starts in the middle of both ranges, which leaves room to drag it.
  panel::setGraphCursor(panel::mainpanel, MP::RawDataGraph, 1, 50, 500);
  window->sync();
  const QPoint start = g.cursorPixel(1);
  // Pixel rows count downwards, so -30 moves the cursor up and its y value must grow.
  const QPoint end = start + QPoint(40, -30);
  QTest::mousePress(&g, Qt::LeftButton, {}, start);
  QTest::mouseMove(&g, start + QPoint(20, -15));
  QTest::mouseMove(&g, end);
  QTest::mouseRelease(&g, Qt::LeftButton, {}, end);

  const panel::Cursor moved = panel::graphCursor(panel::mainpanel, MP::RawDataGraph, 1);
  // The cursor was grabbed exactly at its crossing point, so it ends right under the pointer and
  // the end pixel gives the expected coordinates.
  EXPECT_NEAR(moved.x, g.xAxis->pixelToCoord(end.x()), 1e-9);
  EXPECT_NEAR(moved.y, g.yAxis->pixelToCoord(end.y()), 1e-9);
  EXPECT_GT(moved.x, 50);
  EXPECT_GT(moved.y, 500);
  EXPECT_EQ(value(MP::RawDataX), moved.x);
  EXPECT_EQ(value(MP::RawDataY), moved.y);
  EXPECT_EQ(g.cursorPixel(1), end);
}

TEST_F(GraphViewTest, DraggingACursorSendsValueChangedThenCommit) {
  showRange(MP::ProcessedDataGraph, 0, 100, 0, 1000);
  panel::setGraphCursor(panel::mainpanel, MP::ProcessedDataGraph, 2, 40, 300);
  window->sync();
  record(MP::ProcessedDataGraph);
  panel::qt::GraphView& g = processed();
  // Taking the vertical line alone moves the cursor sideways only.
  const QPoint onLine = g.cursorPixel(2) + QPoint(0, 60);
  // This point lies 60 pixels below the crossing, on the vertical line but away from the
  // horizontal one. The 10 pixels of downward movement must therefore be ignored, and y stays
  // exactly 300.
  QTest::mousePress(&g, Qt::LeftButton, {}, onLine);
  QTest::mouseMove(&g, onLine + QPoint(25, 10));
  QTest::mouseRelease(&g, Qt::LeftButton, {}, onLine + QPoint(25, 10));
  const panel::Cursor moved = panel::graphCursor(panel::mainpanel, MP::ProcessedDataGraph, 2);
  EXPECT_GT(moved.x, 40);
  EXPECT_EQ(moved.y, 300);
  const std::vector<int> events = eventsOf(MP::ProcessedDataGraph);
  // The number of ValueChanged events depends on the moves, so only the pattern is fixed: one or
  // more of them, then a single Commit last.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.back(), panel::Event::Commit);
  for (std::size_t i = 0; i + 1 < events.size(); ++i)
    EXPECT_EQ(events[i], panel::Event::ValueChanged);
}

TEST_F(GraphViewTest, RubberBandWheelAndDoubleClickZoomThroughTheModel) {
  showRange(MP::RawDataGraph, 0, 100, 0, 1000);
  panel::setGraphCursor(panel::mainpanel, MP::RawDataGraph, 1, -50, -50); // out of the way
  window->sync();
  record(MP::RawDataGraph);
  panel::qt::GraphView& g = raw();
  const QRect area = g.axisRect()->rect();
  // The band runs from a quarter to half of the plot area in both directions. Across, that is 25
  // to 50 of 100. Down from the top, a quarter is 750 and half is 500 of 1000. The tolerances
  // below allow for rounding to whole pixels.
  const QPoint from = area.topLeft() + QPoint(area.width() / 4, area.height() / 4);
  const QPoint to = area.topLeft() + QPoint(area.width() / 2, area.height() / 2);
  QTest::mousePress(&g, Qt::LeftButton, {}, from);
  QTest::mouseMove(&g, to);
  QTest::mouseRelease(&g, Qt::LeftButton, {}, to);
  EXPECT_FALSE(panel::axisAutoscale(panel::mainpanel, MP::RawDataGraph, Axis::Bottom));
  panel::AxisRange x = panel::axisRange(panel::mainpanel, MP::RawDataGraph, Axis::Bottom);
  panel::AxisRange y = panel::axisRange(panel::mainpanel, MP::RawDataGraph, Axis::Left);
  EXPECT_NEAR(x.min, 25, 2);
  EXPECT_NEAR(x.max, 50, 2);
  EXPECT_NEAR(y.min, 500, 20);
  EXPECT_NEAR(y.max, 750, 20);
  EXPECT_FALSE(panel::axisAutoscale(panel::mainpanel, MP::RawDataGraph, Axis::Right));
  EXPECT_EQ(g.xAxis->range(), QCPRange(x.min, x.max));
  // The whole drag gives one Zoom event, with none for the moves in between.
  EXPECT_EQ(eventsOf(MP::RawDataGraph), (std::vector<int>{panel::Event::Zoom}));

  // An angle delta of 120 is one notch of an ordinary wheel, turned away from the user; it must
  // narrow the range.
  QWheelEvent wheel(QPointF(area.center()), g.mapToGlobal(QPointF(area.center())), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&g, &wheel);
  const panel::AxisRange zoomedIn =
      panel::axisRange(panel::mainpanel, MP::RawDataGraph, Axis::Bottom);
  EXPECT_LT(zoomedIn.max - zoomedIn.min, x.max - x.min);
  EXPECT_EQ(eventsOf(MP::RawDataGraph).size(), 2u);

  // The double click turns autoscaling on for all three axes, although the left and bottom ranges
  // were set by hand at the start.
  QTest::mouseDClick(&g, Qt::LeftButton, {}, area.center());
  for (Axis axis : {Axis::Bottom, Axis::Left, Axis::Right})
    EXPECT_TRUE(panel::axisAutoscale(panel::mainpanel, MP::RawDataGraph, axis));
  EXPECT_EQ(eventsOf(MP::RawDataGraph).back(), panel::Event::Zoom);
}

} // namespace
} // namespace quelt::test
