// The window for a laptop and a large screen: size and place, the wheel, colours that read on
// black, and controls that say what they do.

#include "window_fixture.h"

#include "panel/colors.h"
#include "panel/main_panel.h"
#include "panel/qt/choice_views.h"
#include "panel/qt/command_button.h"
#include "panel/qt/display_colors.h"
#include "panel/qt/graph_view.h"
#include "panel/qt/number_box.h"
#include "panel/qt/window_place.h"
#include "panel/toolkit.h"
#include "plot/data_plots.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

#include <gtest/gtest.h>

namespace quelt::test {
namespace {

namespace MP = panel::MainPanel;
namespace C = panel::Color;

// The space a desktop leaves a window on these screens: a panel and a title bar less.
QRect available(int width, int height) {
  return {0, 0, width, height - 70};
}

class WindowLayoutTest : public WindowTest {
protected:
  void place(QRect area) {
    window->placeOnScreen(area);
    QApplication::processEvents();
  }
  QScrollArea& controls() const { return window->controlsArea(); }
  int graphsWidth() const { return window->splitter().sizes().at(0); }
};

TEST_F(WindowLayoutTest, OnALaptopTheWholeWindowFitsWithEveryControlInView) {
  place(available(1366, 768));
  EXPECT_LE(window->width(), 1366);
  EXPECT_LE(window->frameGeometry().height(), 698);
  // Nothing to scroll: Estimate, Concentration and Quit are in view, Columns whole.
  EXPECT_EQ(controls().verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(controls().horizontalScrollBar()->maximum(), 0);
  for (int control : {MP::Estimate, MP::Concentration, MP::Quit, MP::Columns}) {
    QWidget* w = window->controlWidget(control);
    const QRect inWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
    EXPECT_TRUE(window->rect().contains(inWindow)) << control;
    EXPECT_GE(w->width(), w->minimumSizeHint().width()) << control;
  }
  EXPECT_GE(graphsWidth(), 500) << "the graphs take the room the columns leave";
}

// A window manager's frame: a title bar of 20 pixels and borders of 1.
const QMargins kFrame(1, 20, 1, 1);

TEST(WindowPlace, TheWholeWindowFrameIncludedFitsTheAvailableArea) {
  const QSize smallest = panel::qt::MainWindow::smallestSize();
  for (const QRect available : {QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 740),
                                QRect(0, 28, 1920, 1052), QRect(1366, 0, 1366, 768)}) {
    const QRect client = panel::qt::firstPlace(available, kFrame, smallest, 1600);
    EXPECT_TRUE(available.contains(client.marginsAdded(kFrame))) << available.width();
    if (available.width() < 1600) {
      EXPECT_EQ(client.marginsAdded(kFrame).width(), available.width());
    }
  }
  // What a frame told only after showing did to the window: its client area the whole screen
  // at y = 20, the status bar below the edge. Placed again, it fits whole.
  const QRect laptop(0, 0, 1366, 768);
  const QRect fitted = panel::qt::keptInside(QRect(0, 20, 1366, 768), kFrame, laptop, smallest);
  EXPECT_EQ(fitted.marginsAdded(kFrame), laptop);
  // A window the user placed inside the screen stays where it is.
  const QRect placed(200, 150, 1000, 560);
  EXPECT_EQ(panel::qt::keptInside(placed, kFrame, laptop, smallest), placed);
}

TEST_F(WindowLayoutTest, ALargeScreenGivesTheSpareRoomToTheGraphs) {
  place(available(1920, 1080));
  EXPECT_LT(window->width(), 1920) << "nine tenths of a large screen";
  EXPECT_GT(window->width(), 1600);
  const int columns = window->splitter().sizes().at(1);
  EXPECT_GT(graphsWidth(), columns);
  // The columns stay at the width they need however wide the window grows.
  window->resize(1900, 1000);
  QApplication::processEvents();
  EXPECT_EQ(window->splitter().sizes().at(1), columns);
}

// Tick labels of an axis as drawn: none runs into its neighbour.
bool tickLabelsApart(QCPAxis* axis) {
  const QVector<double> ticks = axis->tickVector();
  const QVector<QString> labels = axis->tickVectorLabels();
  const QFontMetrics metrics(axis->tickLabelFont());
  const bool across = axis->orientation() == Qt::Horizontal;
  for (qsizetype i = 1; i < ticks.size(); ++i) {
    const double gap = std::abs(axis->coordToPixel(ticks[i]) - axis->coordToPixel(ticks[i - 1]));
    const double room =
        across ? (metrics.horizontalAdvance(labels[i]) + metrics.horizontalAdvance(labels[i - 1])) /
                     2.0
               : metrics.height();
    if (gap <= room) return false;
  }
  return true;
}

TEST_F(WindowLayoutTest, BelowALaptopTheGraphsKeepTheirWidthAndTheColumnsScroll) {
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  place(available(1024, 640));
  EXPECT_LE(window->frameGeometry().width(), 1024);
  EXPECT_GE(window->width(), panel::qt::MainWindow::smallestSize().width());
  EXPECT_GE(graphsWidth(), 420);
  EXPECT_GT(controls().horizontalScrollBar()->maximum(), 0);
  // Nothing is squeezed below the size it needs to show itself.
  for (int control : {MP::CroppingTable, MP::NormTable, MP::CalibrationTable, MP::Columns}) {
    QWidget* w = window->controlWidget(control);
    EXPECT_GE(w->width(), w->minimumSizeHint().width()) << control;
  }
  // Legend names and tick labels are not cut or run together: fewer columns and ticks.
  for (int graph : {MP::RawDataGraph, MP::ProcessedDataGraph}) {
    panel::qt::GraphView& g = *window->graph(graph);
    g.replot(QCustomPlot::rpImmediateRefresh);
    EXPECT_LT(g.legend->wrap(), 4);
    for (QCPAxis* axis : {g.xAxis, g.xAxis2, g.yAxis, g.yAxis2})
      EXPECT_TRUE(tickLabelsApart(axis)) << graph << " " << axis->label().toStdString();
  }
  // As many ticks as a large graph has would run together here.
  panel::qt::GraphView& raw = *window->graph(MP::RawDataGraph);
  raw.yAxis->ticker()->setTickCount(30);
  raw.replot(QCustomPlot::rpImmediateRefresh);
  EXPECT_FALSE(tickLabelsApart(raw.yAxis));
}

TEST_F(WindowLayoutTest, TheWindowComesBackWhereItWasKeptInsideTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  window->setGeometry(screen.left() + 10, screen.top() + 20,
                      panel::qt::MainWindow::smallestSize().width(),
                      panel::qt::MainWindow::smallestSize().height());
  window->rememberPlace();
  panel::qt::MainWindow again(panel::mainpanel, panel::waitpanel);
  again.restorePlace();
  EXPECT_EQ(again.size(), window->size());
  // A place remembered from a larger screen is brought inside this one.
  window->setGeometry(screen.left() - 500, screen.top() - 300, screen.width() + 900,
                      screen.height() + 700);
  window->rememberPlace();
  panel::qt::MainWindow moved(panel::mainpanel, panel::waitpanel);
  moved.restorePlace();
  EXPECT_LE(moved.width(), std::max(screen.width(), panel::qt::MainWindow::smallestSize().width()));
  EXPECT_GE(moved.x(), screen.left());
  EXPECT_GE(moved.y(), screen.top());
}

// Turning the wheel over the panel must not change a setting on its way.
TEST_F(WindowLayoutTest, TheWheelChangesANumberOrRingOnlyWithTheKeyboardFocus) {
  auto turn = [](QWidget* w) {
    QWheelEvent wheel(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
    return wheel.isAccepted();
  };
  auto* filterWindow = widget<panel::qt::NumberBox>(MP::FilterFreq);
  auto* searchType = widget<panel::qt::RingBox>(MP::SearchType);
  record(MP::FilterFreq);
  record(MP::SearchType);
  EXPECT_FALSE(turn(filterWindow)) << "passed on to the panel, which scrolls";
  EXPECT_FALSE(turn(searchType));
  EXPECT_EQ(value(MP::FilterFreq), 60);
  EXPECT_EQ(intValue(MP::SearchType), 1);
  EXPECT_TRUE(recorded().empty());
  EXPECT_EQ(filterWindow->focusPolicy(), Qt::StrongFocus) << "the wheel gives no focus";

  filterWindow->setFocus();
  ASSERT_TRUE(filterWindow->hasFocus());
  turn(filterWindow);
  EXPECT_EQ(value(MP::FilterFreq), 61);
  searchType->setFocus();
  turn(searchType);
  EXPECT_NE(intValue(MP::SearchType), 1);
}

// Every curve colour of the palette reads on the black graph (WCAG contrast of at least 4.5:1);
// each overlay stays apart from the curve it lies over.
TEST_F(WindowLayoutTest, CurveColoursReadOnBlackAndOverlaysStayApart) {
  for (int series = 0; series < 8; ++series) {
    const QColor curve = panel::qt::curveColor(plot::PlotColor(0, series));
    const QColor overlay = panel::qt::curveColor(plot::PlotColor(1, series));
    EXPECT_GE(panel::qt::contrastRatio(curve, panel::qt::kGraphBackground), 4.5) << series;
    EXPECT_GE(panel::qt::contrastRatio(overlay, panel::qt::kGraphBackground), 4.5) << series;
    EXPECT_GE(panel::qt::contrastRatio(curve, overlay), 1.4) << series;
    // The same hue: blue stays blue, red stays red.
    EXPECT_NEAR(curve.hueF(), overlay.hueF(), 0.05) << series;
  }
  // The model's colours are untouched: they are program state.
  EXPECT_EQ(plot::PlotColor(0, 0), C::Blue);
  EXPECT_EQ(plot::PlotColor(1, 1), C::Maroon);
  // Readout text on the state colours reads too.
  for (int background : {C::Red, C::Yellow, C::Green, C::White})
    EXPECT_GE(panel::qt::contrastRatio(panel::qt::textColorOn(background),
                                       QColor::fromRgb(static_cast<QRgb>(background))),
              4.5)
        << std::hex << background;
  // Legend and tick labels in the interface's own type size.
  panel::qt::GraphView& raw = *window->graph(MP::RawDataGraph);
  EXPECT_EQ(raw.legend->font().pointSizeF(), raw.font().pointSizeF());
  EXPECT_EQ(raw.xAxis->tickLabelFont().pointSizeF(), raw.font().pointSizeF());
}

TEST_F(WindowLayoutTest, ButtonsAndReadoutsSayWhatTheyDoAndWhatMustComeFirst) {
  for (const auto& [id, control] : panel::panel(panel::mainpanel).controls()) {
    const bool decoration = control.kind == panel::ControlKind::Text ||
                            control.kind == panel::ControlKind::Splitter ||
                            control.kind == panel::ControlKind::Frame;
    if (!decoration) {
      EXPECT_FALSE(window->controlWidget(id)->toolTip().isEmpty()) << control.constant;
    }
  }
  auto* filter = widget<panel::qt::CommandButton>(MP::Filter);
  EXPECT_TRUE(filter->toolTip().contains("Not possible yet: load a run first"))
      << filter->toolTip().toStdString();
  EXPECT_FALSE(filter->icon().isNull()) << "a mark, not only a colour";
  // The two Load buttons keep their label and say which file they load.
  auto* load = widget<panel::qt::CommandButton>(MP::Load);
  auto* loadNeg = widget<panel::qt::CommandButton>(MP::LoadNeg);
  EXPECT_EQ(load->text(), "&Load");
  EXPECT_EQ(loadNeg->text(), "Load");
  EXPECT_EQ(load->accessibleName(), "Load run file");
  EXPECT_EQ(loadNeg->accessibleName(), "Load negative file");
  EXPECT_TRUE(loadNeg->toolTip().contains("negative-control file"));
  // No negative file expected: red in the model, the plain face on screen.
  EXPECT_EQ(buttonColor(MP::LoadNeg), C::Red);
  EXPECT_EQ(loadNeg->shownColor(), -1);
  EXPECT_EQ(loadNeg->palette().color(QPalette::Button),
            QApplication::palette(loadNeg).color(QPalette::Button));

  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  EXPECT_TRUE(filter->toolTip().contains("Next step: filter the loaded run"));
  auto* ttpA = widget<panel::qt::NumberBox>(MP::TTPChanA);
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  EXPECT_TRUE(ttpA->toolTip().contains("Found by the last search."))
      << ttpA->toolTip().toStdString();
  EXPECT_EQ(ttpA->accessibleDescription(), "Found by the last search.");
}

TEST_F(WindowLayoutTest, TheProfileInForceIsNamedBesideTheColumnsBox) {
  auto* profiles = widget<panel::qt::DropDownRing>(MP::ParserDefaults);
  EXPECT_EQ(profiles->text(), "MQ741");
  // A typed format of no profile is "Custom".
  commitText(MP::Columns, "950,4|0:1,2,4");
  window->sync();
  EXPECT_EQ(profiles->text(), "Custom");
  // A long name is cut short on the button and whole in its tooltip.
  profiles->itemMenu()->actions()[13]->trigger();
  EXPECT_TRUE(profiles->toolTip().contains("EasyQ (1 reagent) w/DI (file)"));
  EXPECT_LE(profiles->text().size(), 19);
}

} // namespace
} // namespace quelt::test
