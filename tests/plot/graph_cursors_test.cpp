#include "panel/colors.h"
#include "panel/number_format.h"
#include "plot/graph_cursors.h"
#include "plot_fixture.h"
#include "session/data_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::plot::testing {
namespace {

using panel::Axis;
namespace C = panel::Color;
constexpr int kGray = C::Gray;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class GraphCursorTest : public PlotTest {
protected:
  void SetUp() override {
    PlotTest::SetUp();
    // A processed graph that shows 3..30 minutes and 0..50 counts.
    panel::setAxisManual(panel::mainpanel, MP::ProcessedDataGraph, Axis::Bottom, 3, 30);
    panel::setAxisManual(panel::mainpanel, MP::ProcessedDataGraph, Axis::Left, 0, 50);
  }
  static void moveCursor(int graphControl, int cursor, double x, double y) {
    panel::setGraphCursor(panel::mainpanel, graphControl, cursor, x, y);
  }
  static panel::Cursor cursor(int graphControl, int number) {
    return panel::graphCursor(panel::mainpanel, graphControl, number);
  }
  // What the search leaves behind: the channel colours and a green Search button.
  static void searched(int colourA, int colourB) {
    panel::setTextBgColor(panel::mainpanel, MP::TTPChanA, colourA);
    panel::setTextBgColor(panel::mainpanel, MP::TTPChanB, colourB);
    panel::setButtonColor(panel::mainpanel, MP::Search, C::Green);
  }
  // The processed graph's callback as another callback calls it.
  static int processedFrom(int control, int event = panel::Event::Commit) {
    return ProcessedDataGraph(0, control, event, nullptr, 0, 0);
  }
  // The processed graph's callback as the window calls it for a user action; a cursor drag
  // names the cursor.
  static int userOnProcessed(int event, int movedCursor = 0) {
    return panel::dispatchEvent(panel::mainpanel, MP::ProcessedDataGraph, event, movedCursor);
  }
  // A search that found both channels, with TTP cursors at a and b minutes.
  static void searchFinds(double a, double b) {
    moveCursor(MP::ProcessedDataGraph, 1, a, 1);
    moveCursor(MP::ProcessedDataGraph, 2, b, 1);
    searched(C::Green, C::Green);
    processedFrom(MP::Search);
  }
  // What a readout shows: its value, or nothing when it is cleared.
  std::optional<double> shows(int readout) const {
    if (panel::isCleared(panel::mainpanel, readout)) return std::nullopt;
    return value(readout);
  }
};

// A search shows the TTP of each channel it found; a channel it did not find shows nothing (its
// cursor stands wherever an earlier run left it), and the ratio needs both.
TEST_F(GraphCursorTest, ASearchShowsWhatItFoundAndLeavesTheRestEmpty) {
  struct Case {
    int a, b, ratio;
  };
  moveCursor(MP::ProcessedDataGraph, 1, 12, 1);
  moveCursor(MP::ProcessedDataGraph, 2, 8, 1);
  for (const Case& c : {Case{C::Green, C::Green, C::Green}, Case{C::Green, C::Red, C::Red},
                        Case{C::Red, C::Green, C::Red}, Case{C::Red, C::Red, C::Red},
                        Case{C::Yellow, C::Green, C::Red}}) {
    searched(c.a, c.b);
    EXPECT_EQ(processedFrom(MP::Search), 0);
    EXPECT_EQ(textColor(MP::TTPratio), c.ratio);
    EXPECT_EQ(textColor(MP::TTPChanA), c.a);
    EXPECT_EQ(textColor(MP::TTPChanB), c.b);
    EXPECT_EQ(buttonColor(MP::Search), C::Green);
    EXPECT_EQ(shows(MP::TTPChanA), c.a == C::Green ? std::optional(12.0) : std::nullopt);
    EXPECT_EQ(shows(MP::TTPChanB), c.b == C::Green ? std::optional(8.0) : std::nullopt);
    EXPECT_EQ(shows(MP::TTPratio), c.ratio == C::Green ? std::optional(1.5) : std::nullopt);
  }
}

TEST_F(GraphCursorTest, UserDragZoomOrRedrawTurnsShownReadoutsYellow) {
  struct Case {
    const char* what;
    int control, event;
  };
  for (const Case& c : {Case{"drag", MP::ProcessedDataGraph, panel::Event::ValueChanged},
                        Case{"release", MP::ProcessedDataGraph, panel::Event::Commit},
                        Case{"zoom", MP::ProcessedDataGraph, panel::Event::Zoom},
                        Case{"redraw", 0, panel::Event::Commit}}) {
    SCOPED_TRACE(c.what);
    searchFinds(12, 8);
    moveCursor(MP::ProcessedDataGraph, 1, 20, 1);
    moveCursor(MP::ProcessedDataGraph, 2, 16, 1);
    if (c.control == MP::ProcessedDataGraph)
      userOnProcessed(c.event, c.event == panel::Event::Zoom ? 0 : 1);
    else
      processedFrom(c.control, c.event);
    EXPECT_EQ(value(MP::TTPChanA), 20);
    EXPECT_EQ(value(MP::TTPratio), 1.25);
    for (int r : {MP::TTPChanA, MP::TTPChanB, MP::TTPratio})
      EXPECT_EQ(textColor(r), C::Yellow);
    EXPECT_EQ(buttonColor(MP::Search), C::Yellow);
  }
}

// Cleared readouts (a new run, no search on it yet) stay empty whatever is redrawn or zoomed;
// only the user placing a TTP cursor on analysed data gives that channel a value again.
TEST_F(GraphCursorTest, AnEmptyReadoutStaysEmptyUntilTheUserPlacesItsCursorOnAnalysedData) {
  moveCursor(MP::ProcessedDataGraph, 1, 20, 1);
  moveCursor(MP::ProcessedDataGraph, 2, 16, 1);
  for (int r : {MP::TTPChanA, MP::TTPChanB, MP::TTPratio})
    ASSERT_TRUE(panel::isCleared(panel::mainpanel, r)) << "cleared at start-up";
  processedFrom(0);
  userOnProcessed(panel::Event::Zoom);
  userOnProcessed(panel::Event::Commit, 3); // the level cursor
  userOnProcessed(panel::Event::Commit, 1); // no analysed data: nothing to place a TTP on
  for (int r : {MP::TTPChanA, MP::TTPChanB, MP::TTPratio}) {
    EXPECT_EQ(shows(r), std::nullopt) << r;
    EXPECT_EQ(textColor(r), C::White) << r;
  }
  session::decimData.valid = 1;
  userOnProcessed(panel::Event::ValueChanged, 1);
  EXPECT_EQ(shows(MP::TTPChanA), 20.0);
  EXPECT_EQ(textColor(MP::TTPChanA), C::Yellow);
  EXPECT_EQ(shows(MP::TTPChanB), std::nullopt);
  EXPECT_EQ(shows(MP::TTPratio), std::nullopt);
  userOnProcessed(panel::Event::Commit, 2);
  EXPECT_EQ(shows(MP::TTPratio), 1.25);
}

// Edit > Undo Cursor Move: the cursors, readouts and colours the last search left.
TEST_F(GraphCursorTest, UndoingACursorMoveRestoresTheSearchResult) {
  RestoreFoundTtp(); // no search yet: nothing to restore
  EXPECT_EQ(shows(MP::TTPChanA), std::nullopt);
  moveCursor(MP::ProcessedDataGraph, 1, 12, 4);
  moveCursor(MP::ProcessedDataGraph, 2, 8, 5);
  searched(C::Green, C::Red);
  processedFrom(MP::Search);
  session::decimData.valid = 1;
  for (int cursor : {1, 2}) {
    moveCursor(MP::ProcessedDataGraph, cursor, 25, 9);
    userOnProcessed(panel::Event::Commit, cursor);
  }
  processedFrom(0); // and a redraw
  ASSERT_EQ(textColor(MP::TTPChanA), C::Yellow);
  ASSERT_EQ(buttonColor(MP::Search), C::Yellow);

  RestoreFoundTtp();
  EXPECT_EQ(cursor(MP::ProcessedDataGraph, 1).x, 12);
  EXPECT_EQ(cursor(MP::ProcessedDataGraph, 1).y, 4);
  EXPECT_EQ(shows(MP::TTPChanA), 12.0);
  EXPECT_EQ(textColor(MP::TTPChanA), C::Green);
  // Channel B was not found: it goes back to not found, wherever the user put its cursor.
  EXPECT_EQ(shows(MP::TTPChanB), std::nullopt);
  EXPECT_EQ(textColor(MP::TTPChanB), C::Red);
  EXPECT_EQ(shows(MP::TTPratio), std::nullopt);
  EXPECT_EQ(textColor(MP::TTPratio), C::Red);
  EXPECT_EQ(buttonColor(MP::Search), C::Green);
}

TEST_F(GraphCursorTest, OnlyAGreenSearchButtonTurnsYellow) {
  for (int colour : {C::Red, C::Yellow, kGray}) {
    panel::setButtonColor(panel::mainpanel, MP::Search, colour);
    userOnProcessed(panel::Event::ValueChanged);
    EXPECT_EQ(buttonColor(MP::Search), colour);
  }
}

TEST_F(GraphCursorTest, SearchValFollowsTheLevelCursorOnlyForTheGraphsOwnEvents) {
  panel::setDouble(panel::mainpanel, MP::SearchVal, 10);
  moveCursor(MP::ProcessedDataGraph, 3, 7, 42);
  for (int control : {0, MP::Search}) {
    processedFrom(control);
    EXPECT_EQ(value(MP::SearchVal), 10) << control;
    EXPECT_EQ(cursor(MP::ProcessedDataGraph, 3).x, 3) << control;
    EXPECT_EQ(cursor(MP::ProcessedDataGraph, 3).y, 10) << control;
  }
  for (int event : {panel::Event::ValueChanged, panel::Event::Commit, panel::Event::Zoom}) {
    moveCursor(MP::ProcessedDataGraph, 3, 7, 42.0 + event);
    userOnProcessed(event);
    EXPECT_EQ(value(MP::SearchVal), 42.0 + event) << event;
  }
}

TEST_F(GraphCursorTest, LevelCursorStaysInsideTheVisibleRange) {
  struct Case {
    double searchVal, cursorY;
  };
  for (const Case& c : {Case{80, 50}, Case{-10, 0}, Case{25, 25}, Case{kInf, 50}, Case{kNaN, 0}}) {
    panel::setDouble(panel::mainpanel, MP::SearchVal, c.searchVal);
    processedFrom(0);
    EXPECT_EQ(cursor(MP::ProcessedDataGraph, 3).x, 3);
    EXPECT_EQ(cursor(MP::ProcessedDataGraph, 3).y, c.cursorY) << c.searchVal;
    if (!std::isnan(c.searchVal)) {
      EXPECT_EQ(value(MP::SearchVal), c.searchVal);
    }
  }
}

TEST_F(GraphCursorTest, SearchValStepIsAHundredthOfTheVisibleRange) {
  processedFrom(0);
  EXPECT_EQ(panel::incrementOf(panel::mainpanel, MP::SearchVal), 0.5);
  // A zoom comes from the graph itself: new step, and the value from the level cursor.
  panel::setAxisManual(panel::mainpanel, MP::ProcessedDataGraph, Axis::Left, 100, 300);
  moveCursor(MP::ProcessedDataGraph, 3, 7, 150);
  userOnProcessed(panel::Event::Zoom);
  EXPECT_EQ(panel::incrementOf(panel::mainpanel, MP::SearchVal), 2);
  EXPECT_EQ(value(MP::SearchVal), 150);
}

TEST_F(GraphCursorTest, LevelCursorWithoutANumberLeavesSearchValAlone) {
  panel::setDouble(panel::mainpanel, MP::SearchVal, 12);
  moveCursor(MP::ProcessedDataGraph, 3, 7, kNaN);
  userOnProcessed(panel::Event::ValueChanged);
  EXPECT_EQ(value(MP::SearchVal), 12);
}

TEST_F(GraphCursorTest, RatioWithTtpBAtZeroIsNotANumber) {
  struct Case {
    double ttpA;
    const char* shown;
  };
  for (const Case& c : {Case{12, "inf"}, Case{0, "n/a"}}) {
    moveCursor(MP::ProcessedDataGraph, 1, c.ttpA, 1);
    moveCursor(MP::ProcessedDataGraph, 2, 0, 1);
    searched(C::Green, C::Green);
    processedFrom(MP::Search);
    const double ratio = value(MP::TTPratio);
    EXPECT_FALSE(std::isfinite(ratio)) << ratio;
    EXPECT_EQ(panel::formatNumber(ratio, panel::NumberFormat{panel::NumberFormat::Style::Fixed, 3}),
              c.shown);
  }
}

TEST_F(GraphCursorTest, RawReadoutsFollowTheMeasuringCursor) {
  for (int event : {panel::Event::ValueChanged, panel::Event::Commit, panel::Event::Zoom}) {
    moveCursor(MP::RawDataGraph, 1, 3.5 + event, 700.0 * event);
    panel::dispatchEvent(panel::mainpanel, MP::RawDataGraph, event);
    EXPECT_EQ(value(MP::RawDataX), 3.5 + event) << event;
    EXPECT_EQ(value(MP::RawDataY), 700.0 * event) << event;
  }
}

TEST_F(GraphCursorTest, OtherEventsAreIgnored) {
  panel::setDouble(panel::mainpanel, MP::SearchVal, 10);
  searchFinds(12, 8);
  moveCursor(MP::ProcessedDataGraph, 1, 20, 1);
  moveCursor(MP::ProcessedDataGraph, 3, 7, 42);
  moveCursor(MP::RawDataGraph, 1, 5, 6);
  const double incrementBefore = panel::incrementOf(panel::mainpanel, MP::SearchVal);
  const double ttpABefore = value(MP::TTPChanA), rawXBefore = value(MP::RawDataX);
  for (int event : {0, 3, 4, 39, 41}) {
    userOnProcessed(event);
    processedFrom(0, event);
    panel::dispatchEvent(panel::mainpanel, MP::RawDataGraph, event);
  }
  EXPECT_EQ(value(MP::TTPChanA), ttpABefore);
  EXPECT_EQ(value(MP::RawDataX), rawXBefore);
  EXPECT_EQ(value(MP::SearchVal), 10);
  EXPECT_EQ(panel::incrementOf(panel::mainpanel, MP::SearchVal), incrementBefore);
  EXPECT_EQ(cursor(MP::ProcessedDataGraph, 3).y, 42);
  EXPECT_EQ(textColor(MP::TTPChanA), C::Green);
  EXPECT_EQ(buttonColor(MP::Search), C::Green);
}

} // namespace
} // namespace quelt::plot::testing
