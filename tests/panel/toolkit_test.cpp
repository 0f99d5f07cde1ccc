/*
 * Drives the panel toolkit through its free functions: values, limits, ring items, table cells and
 * plots are written to a loaded main panel and read back. The panel tests name a control by the
 * handle p and a MainPanel constant, and begin from the state that buildMainPanel gives, which
 * some of them rely on without setting it. Number formatting and the scripted dialogs need no
 * panel and are tested on their own. The dialogs in force, mainpanel and the record kept by
 * recordEvent are shared by the whole program, so a test that uses them sets them up itself.
 */
#include "panel/colors.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/number_format.h"
#include "panel/toolkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <vector>

namespace quelt::panel {
namespace {

namespace MP = MainPanel;

// Loads a newly built panel before each test and discards all panels after it, so limits, cleared
// readouts and plots left by one test cannot reach the next. p is the handle from loadPanel and
// goes first in nearly every toolkit call.
class ToolkitTest : public ::testing::Test {
protected:
  void SetUp() override { p = loadPanel(buildMainPanel()); }
  void TearDown() override { discardAllPanels(); }
  int p = 0;
};

TEST_F(ToolkitTest, UserEntriesAreClampedToTheControlRange) {
  struct Case {
    int control;
    double entered;
    double kept;
  };
  const Case cases[] = {
      {MP::ModelGain, 0.5, -0.001}, {MP::ModelGain, -2.5, -2.5},     {MP::IntTime, 0, 1},
      {MP::IntTime, 70000, 65535},  {MP::IntTime, 499.9, 499},       {MP::FilterOrder, 21, 20},
      {MP::FilterOrder, -3, 0},     {MP::FilterFreq, -1, 0},         {MP::DelayCompensation, 7, 1},
      {MP::AutoAnalysis, -1, 0},    {MP::SearchVal, -1e300, -1e300}, {MP::TTPratio, -2, 0},
  };
  for (const Case& c : cases) {
    setDouble(p, c.control, c.entered);
    // Exact comparison is right here, because what is kept is the entry itself, a limit or a whole
    // number, never a computed value.
    EXPECT_EQ(getDouble(p, c.control), c.kept) << c.control << " <- " << c.entered;
  }
  // A ratio that is not a number stays one: it must not pose as a value.
  setDouble(p, MP::TTPratio, std::nan(""));
  // NaN is unequal to itself, so this case cannot stand in the table above, whose loop uses
  // EXPECT_EQ.
  EXPECT_TRUE(std::isnan(getDouble(p, MP::TTPratio)));
}

// Setting the same 19.3 after the clear must bring the readout back. A setter that skipped writing
// because the number had not changed would leave it cleared.
TEST_F(ToolkitTest, AClearedReadoutReadsAsNotANumberUntilAValueIsSet) {
  setDouble(p, MP::TTPChanA, 19.3);
  EXPECT_FALSE(isCleared(p, MP::TTPChanA));
  clearValue(p, MP::TTPChanA);
  EXPECT_TRUE(isCleared(p, MP::TTPChanA));
  EXPECT_TRUE(std::isnan(getDouble(p, MP::TTPChanA)));
  setDouble(p, MP::TTPChanA, 19.3);
  EXPECT_FALSE(isCleared(p, MP::TTPChanA));
  EXPECT_EQ(getDouble(p, MP::TTPChanA), 19.3);
}

// The estimate follows the ratio and the model; the fit quality the model and the table. Any
// change of those clears them, however it comes (a search, a typed value, a settings load);
// writing the value they already hold changes nothing.
TEST_F(ToolkitTest, ResultsAreClearedWhenWhatTheyWereComputedFromChanges) {
  struct Case {
    const char* what;
    std::function<void()> change;
    bool clearsConcentration;
    bool clearsRSquared;
  };
  // The "same" rows repeat the starting values that the loop writes: ratio 0.8 and 0.0 in cell (2,
  // 4). Changing a starting value means changing these rows with it.
  const Case cases[] = {
      {"new ratio", [&] { setDouble(p, MP::TTPratio, 0.9); }, true, false},
      {"same ratio", [&] { setDouble(p, MP::TTPratio, 0.8); }, false, false},
      {"ratio cleared", [&] { clearValue(p, MP::TTPratio); }, true, false},
      {"new gain", [&] { setDouble(p, MP::ModelGain, -0.2); }, true, true},
      {"new offset", [&] { setDouble(p, MP::ModelOffset, 1.2); }, true, true},
      {"table cell", [&] { setCellValue(p, MP::CalibrationTable, 2, 4, 1.1); }, false, true},
      {"same cell", [&] { setCellValue(p, MP::CalibrationTable, 2, 4, 0.0); }, false, false},
      {"other setting", [&] { setDouble(p, MP::FilterOrder, 7); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Inputs come first and results last. Putting the ratio back from 0.9 to 0.8 is itself a
    // change that clears Concentration, so results written earlier would be gone before the case
    // under test runs.
    setDouble(p, MP::TTPratio, 0.8);
    setDouble(p, MP::ModelGain, -0.1);
    setDouble(p, MP::ModelOffset, 1.0);
    setCellValue(p, MP::CalibrationTable, 2, 4, 0.0);
    setDouble(p, MP::Concentration, 3000.0);
    setDouble(p, MP::ModelRsq, 0.99);
    c.change();
    EXPECT_EQ(isCleared(p, MP::Concentration), c.clearsConcentration);
    EXPECT_EQ(isCleared(p, MP::ModelRsq), c.clearsRSquared);
  }
}

// Raising the minimum to 80 lifts a value of 60 to 80. NormTime is not set here, so its half of
// the test depends on the panel being built with a value of at least 2.
TEST_F(ToolkitTest, LimitsThatPassTheValueMoveItIntoRange) {
  setDouble(p, MP::PosTime, 60);
  setMinimum(p, MP::PosTime, 80);
  EXPECT_EQ(getDouble(p, MP::PosTime), 80);
  setMaximum(p, MP::NormTime, 2);
  EXPECT_EQ(getDouble(p, MP::NormTime), 2);
  EXPECT_EQ(minimumOf(p, MP::PosTime), 80);
  EXPECT_EQ(maximumOf(p, MP::NormTime), 2);
}

TEST_F(ToolkitTest, ColoursReadBackExactly) {
  // 0x123456 has three different bytes, so colour components swapped on only one of the two ways,
  // in or out, would show.
  for (int color : {Color::Red, Color::Yellow, Color::Green, 0x123456}) {
    setButtonColor(p, MP::Search, color);
    setTextBgColor(p, MP::Columns, color);
    EXPECT_EQ(buttonColor(p, MP::Search), color);
    EXPECT_EQ(textBgColor(p, MP::Columns), color);
  }
}

TEST_F(ToolkitTest, StringsAreCutToTheirLength) {
  setString(p, MP::Columns, std::string(60, '9'));
  EXPECT_EQ(getString(p, MP::Columns), std::string(49, '9'));
}

// The ring is built with 14 items at indexes 0 to 13, so the appended one makes 15 and sits at
// index 14. Adding a default to the panel shifts these numbers.
TEST_F(ToolkitTest, RingOperations) {
  const int ring = MP::ParserDefaults;
  appendRingItem(p, ring, "Mine", "950,4|0:1,2,4");
  EXPECT_EQ(ringItemCount(p, ring), 15);
  // The search goes by an item's value, not its label "Mine", and gives -1 when nothing matches.
  EXPECT_EQ(ringIndexOfValue(p, ring, std::string_view("950,4|0:1,2,4")), 14);
  EXPECT_EQ(ringIndexOfValue(p, ring, std::string_view("nothing")), -1);
  setRingIndex(p, ring, 14);
  EXPECT_EQ(getString(p, ring), "950,4|0:1,2,4");
  setRingIndex(p, ring, 99); // ignored
  EXPECT_EQ(ringIndex(p, ring), 14);
  clearRing(p, ring);
  EXPECT_EQ(ringItemCount(p, ring), 0);
  EXPECT_EQ(ringIndex(p, ring), -1);
  EXPECT_EQ(getString(p, ring), "");
  // The first item put into an empty ring becomes the selected one without a call to setRingIndex.
  appendRingItem(p, ring, "First", "1,1|0:1,1,0");
  EXPECT_EQ(ringIndex(p, ring), 0);

  // Numeric rings take the item's value; a value not in the list changes nothing.
  setInt(p, MP::SearchType, 3);
  EXPECT_EQ(getInt(p, MP::SearchType), 3);
  setInt(p, MP::SearchType, 9);
  EXPECT_EQ(getInt(p, MP::SearchType), 3);
}

// Cells are addressed by column, then row, counted from 1. A maximum works both ways: 900 written
// under a limit of 500 is kept as 500, and lowering the limit to 10 later pulls the stored 12 down
// to 10.
TEST_F(ToolkitTest, TableCellsKeepLimitsColoursAndDimming) {
  const int t = MP::CroppingTable;
  setCellRangeMaximum(p, t, CellRange{1, 1, 2, 4}, 500);
  setCellValue(p, t, 2, 1, 900);
  EXPECT_EQ(cellValue(p, t, 2, 1), 500);
  setCellValue(p, t, 1, 3, 12);
  // CellRange::row(3, 2) is row 3 over columns 1 to 2, so it takes in cell (1, 3).
  setCellRangeMaximum(p, t, CellRange::row(3, 2), 10);
  EXPECT_EQ(cellValue(p, t, 1, 3), 10);
  setCellRangeDimmed(p, t, CellRange::row(2, 2), true);
  EXPECT_TRUE(tableCell(p, t, 1, 2).dimmed);
  EXPECT_TRUE(tableCell(p, t, 2, 2).dimmed);
  EXPECT_FALSE(tableCell(p, t, 1, 1).dimmed);
  setCellRangeTextBgColor(p, MP::CalibrationTable, CellRange::row(6, 2), Color::Yellow);
  EXPECT_EQ(tableCell(p, MP::CalibrationTable, 2, 6).textBgColor, Color::Yellow);
  // Column 3 does not exist in this table. A bad cell address throws, unlike a bad ring index,
  // which is ignored.
  EXPECT_THROW(cellValue(p, t, 3, 1), std::out_of_range);
}

TEST_F(ToolkitTest, PlotsHaveHandlesAndAutoscaleFollowsFiniteData) {
  const int g = MP::ProcessedDataGraph;
  const std::vector<double> x{1, 2, 3, 4};
  // The NaN must be skipped when the range is formed: the left axis then spans -5 to 10.
  const std::vector<double> y{10, std::nan(""), -5, 7};
  const int first = plotXY(p, g, x, y, CurveStyle{Color::Blue, false, true});
  const int second = plotXY(p, g, x, std::vector<double>{60, 62, 64, 65}, CurveStyle{});
  // Without this move the second curve's 60 to 65 would stretch the left axis past 10. Both curves
  // still share the bottom axis.
  setPlotRightAxis(p, g, second, true);
  EXPECT_GT(first, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(axisRange(p, g, Axis::Bottom).min, 1);
  EXPECT_EQ(axisRange(p, g, Axis::Bottom).max, 4);
  EXPECT_EQ(axisRange(p, g, Axis::Left).min, -5);
  EXPECT_EQ(axisRange(p, g, Axis::Left).max, 10);
  EXPECT_EQ(axisRange(p, g, Axis::Right).min, 60);

  setAxisManual(p, g, Axis::Bottom, 2, 3);
  EXPECT_FALSE(axisAutoscale(p, g, Axis::Bottom));
  EXPECT_EQ(axisRange(p, g, Axis::Bottom).max, 3);
  // Returning to autoscale works the range out from the data again, 4, and drops the manual limit
  // of 3.
  setAxisAutoscale(p, g, Axis::Bottom);
  EXPECT_EQ(axisRange(p, g, Axis::Bottom).max, 4);

  setPlotLegend(p, g, first, "Chan NA");
  EXPECT_EQ(plotLegend(p, g, first), "Chan NA");

  // Point indexes count from 0, so index 2 is the third point, (3, -5).
  EXPECT_TRUE(setGraphCursorIndex(p, g, 1, first, 2));
  EXPECT_EQ(graphCursor(p, g, 1).x, 3);
  EXPECT_EQ(graphCursor(p, g, 1).y, -5);
  // Index 4 is one past the last of four points. The call reports failure and cursor 2 keeps the
  // position it already had, x = 50.
  EXPECT_FALSE(setGraphCursorIndex(p, g, 2, first, 4)); // no such point
  EXPECT_EQ(graphCursor(p, g, 2).x, 50);

  // -1 stands for all plots of the graph, which works because plot handles are positive.
  deleteGraphPlot(p, g, -1);
  EXPECT_TRUE(graph(p, g).plots().empty());
  // Handles are not reused, so a stale handle never names a new plot.
  const int third = plotLine(p, g, 0, 0, 1, 1, Color::White);
  EXPECT_GT(third, second);
  EXPECT_FALSE(setGraphCursorIndex(p, g, 1, first, 0));
  // The cursor stays where it was when its plot goes.
  EXPECT_EQ(graphCursor(p, g, 1).x, 3);
}

// What recordEvent was last called with. The callback is a free function with no test object to
// write to, so the record lives at file level; panel and control start at -1 because 0 is a value
// the test expects to see.
int lastEvent = 0;
int lastPanel = -1;
int lastControl = -1;
// Returns 7 so that a passed-on result can be told from the 0 that dispatchEvent gives for a
// control without a callback.
int recordEvent(int panel, int control, int event, void*, int, int) {
  lastPanel = panel;
  lastControl = control;
  lastEvent = event;
  return 7;
}

// Curves viewing one time row at different lengths, an axis switch after the ranges were asked
// for, a deleted plot, and a re-plot of changed data: each range follows what is plotted now.
TEST_F(ToolkitTest, AutoscaleFollowsViewsAxisSwitchesAndReplots) {
  const int g = MP::RawDataGraph;
  std::vector<double> time{0, 1, 2, 3, 4, 5};
  std::vector<double> a{5, 6, 7, 8, 9, 100};
  // The infinity is the last of the three samples viewed at first, and must not count: the maximum
  // stays 30.
  std::vector<double> t{20, 30, std::numeric_limits<double>::infinity(), 40, 50, 60};
  // Gives a span over the first n values, so curves of different lengths can view the same vector
  // without copying it.
  const auto first = [](const std::vector<double>& v, std::size_t n) {
    return std::span<const double>(v).first(n);
  };
  const int curve = plotXYView(p, g, first(time, 5), first(a, 5), CurveStyle{});
  const int temp = plotXYView(p, g, first(time, 3), first(t, 3), CurveStyle{});
  EXPECT_EQ(axisRange(p, g, Axis::Bottom).max, 4);
  EXPECT_EQ(axisRange(p, g, Axis::Left).min, 5);
  EXPECT_EQ(axisRange(p, g, Axis::Left).max, 30);

  // The left range was already asked for and was 30. It must now fall to 9, the largest of the
  // five viewed values of a, since the 100 lies beyond the view.
  setPlotRightAxis(p, g, temp, true);
  EXPECT_EQ(axisRange(p, g, Axis::Left).max, 9);
  EXPECT_EQ(axisRange(p, g, Axis::Right).min, 20);
  EXPECT_EQ(axisRange(p, g, Axis::Right).max, 30);

  // Only the three-sample curve is left, so the time axis ends at 2 instead of 4.
  deleteGraphPlot(p, g, curve);
  EXPECT_EQ(axisRange(p, g, Axis::Bottom).max, 2);

  // A stage changes the data and the program re-plots it.
  a[0] = -1;
  deleteGraphPlot(p, g, -1);
  plotXYView(p, g, first(time, 6), first(a, 6), CurveStyle{});
  EXPECT_EQ(axisRange(p, g, Axis::Bottom).max, 5);
  EXPECT_EQ(axisRange(p, g, Axis::Left).min, -1);
  EXPECT_EQ(axisRange(p, g, Axis::Left).max, 100);
}

TEST_F(ToolkitTest, EventsReachTheBoundCallback) {
  panel(p).control(MP::Search).callback = &recordEvent;
  // callControlCallback below takes no panel handle, so mainpanel is pointed at the panel that
  // holds the bound callback.
  mainpanel = p;
  EXPECT_EQ(dispatchEvent(p, MP::Search, Event::Commit), 7);
  EXPECT_EQ(lastPanel, p);
  EXPECT_EQ(lastControl, MP::Search);
  EXPECT_EQ(lastEvent, Event::Commit);
  dispatchEvent(p, MP::Search, Event::Zoom);
  EXPECT_EQ(lastEvent, Event::Zoom);
  // One callback calling another passes panel 0 and its own control argument.
  EXPECT_EQ(callControlCallback(MP::Search, 0, Event::ValueChanged), 7);
  EXPECT_EQ(lastPanel, 0);
  EXPECT_EQ(lastControl, 0);
  EXPECT_EQ(lastEvent, Event::ValueChanged);
  // A control without a callback does nothing.
  EXPECT_EQ(dispatchEvent(p, MP::RawDataX, Event::Commit), 0);
}

// One change of colour must raise both the control's own revision and the model-wide one. Only
// growth is checked, not the size of the step.
TEST_F(ToolkitTest, ChangesBumpRevisions) {
  const auto before = panel(p).control(MP::Filter).revision;
  const auto model = modelRevision();
  setButtonColor(p, MP::Filter, Color::Green);
  EXPECT_GT(panel(p).control(MP::Filter).revision, before);
  EXPECT_GT(modelRevision(), model);
}

TEST(NumberFormatTest, FormatsAsTheControlsShow) {
  using S = NumberFormat::Style;
  EXPECT_EQ(formatNumber(3.14159, {S::Fixed, 2}), "3.14");
  EXPECT_EQ(formatNumber(500.7, {S::Integer, 0}), "500");
  // 1234.5 is exact in binary, so the digit to be dropped is a true tie and goes to the even 4:
  // 1.234, not 1.235. The exponent carries a sign but no padding zero.
  EXPECT_EQ(formatNumber(1234.5, {S::Scientific, 3}), "1.234E+3");
  EXPECT_EQ(formatNumber(0.000123, {S::Scientific, 2}), "1.23E-4");
  EXPECT_EQ(formatNumber(0, {S::Scientific, 3}), "0.000E+0");
  EXPECT_EQ(formatNumber(std::nan(""), {S::Fixed, 3}), "n/a");
  EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity(), {S::Fixed, 3}), "inf");
  EXPECT_EQ(formatNumber(-std::numeric_limits<double>::infinity(), {S::Scientific, 2}), "-inf");
}

// Answers are used up in the order queued, and nullopt plays a cancelled dialog. The 80-character
// answer is cut to the 49 the prompt allows.
TEST(ScriptedDialogsTest, AnswersFromTheQueueAndRecords) {
  ScriptedDialogs d;
  d.answer("/tmp/run.csv");
  d.answer(std::nullopt);
  d.answer(std::string(80, 'x'));
  EXPECT_EQ(d.openFile("Load QUELT data", "*.csv"), "/tmp/run.csv");
  EXPECT_EQ(d.saveFile("Choose file to save to", "*.ini"), std::nullopt);
  EXPECT_EQ(d.prompt("Prompt", "Enter", 49)->size(), 49u);
  EXPECT_EQ(d.selectFolder("Select Export Directory"), std::nullopt); // empty queue cancels
  d.message("Error", "Column format is not valid", "the Columns box holds \"x\"");
  // Four dialogs asked for something; the message is recorded apart from them. The check is an
  // ASSERT because the lines below index into the list.
  ASSERT_EQ(d.requests().size(), 4u);
  EXPECT_EQ(d.requests()[0].kind, "open");
  EXPECT_EQ(d.requests()[0].title, "Load QUELT data");
  EXPECT_EQ(d.requests()[0].pattern, "*.csv");
  EXPECT_EQ(d.messages().front(), (ScriptedDialogs::Message{"Error", "Column format is not valid",
                                                            "the Columns box holds \"x\""}));
}

TEST(ScriptedDialogsTest, QuestionsTakeTheirOwnAnswersAndNoWhenNoneIsQueued) {
  ScriptedDialogs d;
  d.answer("/tmp/out"); // a file answer is not taken by a question
  d.answerConfirm(true);
  EXPECT_TRUE(d.confirm("Warning", "Replace?", "QUELT.csv"));
  EXPECT_FALSE(d.confirm("Warning", "Replace?", "QUELT.csv")) << "no by default";
  EXPECT_EQ(d.pendingAnswers(), 1u);
  ASSERT_EQ(d.requests().size(), 2u);
  EXPECT_EQ(d.requests()[0].kind, "confirm");
  // A question has no file pattern, so its record holds the question's text in that field.
  EXPECT_EQ(d.requests()[0].pattern, "Replace?");
  d.status("Exported 2 files to /tmp/out");
  EXPECT_EQ(d.statusNotes(), std::vector<std::string>{"Exported 2 files to /tmp/out"});
}

TEST(ScriptedDialogsTest, AChosenFileAnswersTheFirstFileDialogOnly) {
  auto scripted = std::make_shared<ScriptedDialogs>();
  setDialogs(scripted);
  scripted->answer("/tmp/second.csv");
  std::vector<std::optional<std::string>> got;
  // The chosen file serves the first openFile only. The second call and the message pass through
  // to the dialogs in force, so the second takes "/tmp/second.csv" from the queue.
  withFileChosen("/tmp/first.csv", [&] {
    got.push_back(dialogs().openFile("Load QUELT data", "*.csv"));
    got.push_back(dialogs().openFile("Load QUELT data", "*.csv"));
    messagePopup("Error", "QUELT file error", "gone");
  });
  EXPECT_EQ(got, (std::vector<std::optional<std::string>>{"/tmp/first.csv", "/tmp/second.csv"}));
  EXPECT_EQ(&dialogs(), scripted.get()) << "the dialogs in force come back";
  ASSERT_EQ(scripted->messages().size(), 1u);
  EXPECT_EQ(scripted->messages()[0].detail, "gone");
  EXPECT_EQ(scripted->requests().size(), 1u) << "the chosen file asked nobody";
  // The dialogs in force outlive a test, and there is no fixture here to put them back.
  setDialogs(nullptr);
}

} // namespace
} // namespace quelt::panel
