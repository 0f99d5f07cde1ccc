/*
 * Pins down the main panel as it is built: its controls, rings, tables, graphs, menus, help texts
 * and the meaning of its state colours. Expected values stand in tables of rows, and the tests
 * loop over them, looking up each control by its id. The fixture loads a newly built panel before
 * each test and discards the loaded panels afterwards, so a colour changed in one test does not
 * reach the next. A change to an id, label or default in the panel therefore needs the same change
 * here.
 */
#include "panel/colors.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace quelt::panel {
namespace {

// Marks a side of a range without a limit; infinities compare equal, so the limits can be checked
// with EXPECT_EQ.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Results start empty (cleared, reading as NaN): there are no data yet.
constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();
using K = ControlKind;
using T = DataType;
using S = NumberFormat::Style;

// Expected state of a control that holds a number. The style and precision are compared for
// Numeric and NumericIndicator rows only, so in Switch and CheckBox rows they merely fill the
// columns. The callback is compared as a name; no callback is run.
struct ControlRow {
  int id;
  const char* constant;
  K kind;
  T type;
  const char* label;
  double value;
  double minimum;
  double maximum;
  double increment;
  S style;
  int precision;
  const char* callback;
};

// The control table of the main panel: every user-facing control with its defaults.
const ControlRow kControls[] = {
    {2, "AutoAnalysis", K::Switch, T::Int, "Analysis", 0, 0, 1, 1, S::Fixed, 2, ""},
    {3, "TimeData", K::Switch, T::Int, "Time Data", 1, 0, 1, 1, S::Fixed, 2, "Init"},
    {4, "IntTime", K::Numeric, T::UInt16, "Integration time (mS)", 500, 1, 65535, 1, S::Integer, 0,
     "Init"},
    {7, "NullVal", K::Numeric, T::Double, "Null value (raw)", -4096, -kInf, kInf, 1, S::Fixed, 2,
     "Init"},
    {8, "SaturtationVal", K::Numeric, T::Double, "Saturation value (raw)", 1044479, -kInf, kInf, 1,
     S::Fixed, 2, "Init"},
    {11, "FilterOrder", K::Numeric, T::UInt16, "Filter Order", 5, 0, 20, 1, S::Integer, 0,
     "Filter"},
    {12, "FilterFreq", K::Numeric, T::Double, "Filter Window (sec)", 60, 0, kInf, 1, S::Fixed, 2,
     "Filter"},
    {13, "DelayCompensation", K::CheckBox, T::Int, "Delay Compensation", 1, 0, 1, 1, S::Fixed, 2,
     "Filter"},
    {15, "FilterDelay", K::Numeric, T::UInt16, "Filter delay (samples)", 0, 0, 65535, 1, S::Integer,
     0, "Filter"},
    {16, "StartTemp", K::Numeric, T::Double, "Start Temperature (°C)", 40, -kInf, kInf, 0.1,
     S::Fixed, 2, "Crop"},
    {20, "DecimationRes", K::Numeric, T::Double, "Resolution (sec)", 10, 0, kInf, 1, S::Fixed, 2,
     "Analyze"},
    {21, "NormTime", K::Numeric, T::Double, "Norm Time (min)", 5, 0, kInf, 1, S::Fixed, 2,
     "Analyze"},
    {22, "PosTime", K::Numeric, T::Double, "Pos End Time (min)", 60, 0, kInf, 1, S::Fixed, 2,
     "Analyze"},
    {27, "SearchVal", K::Numeric, T::Double, "Value", 0, -kInf, kInf, 0.01, S::Scientific, 3,
     "Search"},
    {28, "PeakWidth", K::Numeric, T::Double, "Peak Width (min)", 8, 0, kInf, 1, S::Fixed, 2,
     "Search"},
    {29, "ActualGain", K::CheckBox, T::Int, "Use Actual Slope", 1, 0, 1, 1, S::Fixed, 2, "Search"},
    {64, "AutoThreshold", K::CheckBox, T::Int, "Auto", 0, 0, 1, 1, S::Fixed, 2, "Search"},
    {35, "ModelGain", K::Numeric, T::Double, "", -0.001, -kInf, -0.001, 0.001, S::Fixed, 4,
     "Model"},
    {36, "ModelOffset", K::Numeric, T::Double, "", 0, -kInf, kInf, 0.001, S::Fixed, 4, "Model"},
    {41, "FilterComparison", K::CheckBox, T::Int, "Overlay filtered on raw", 1, 0, 1, 1, S::Fixed,
     2, "PlotData"},
    {43, "TTPratio", K::Numeric, T::Double, "TTP ratio", kEmpty, 0, kInf, 0.01, S::Fixed, 3, ""},
    {45, "RawDataX", K::NumericIndicator, T::Double, "X", 0, -kInf, kInf, 1, S::Fixed, 2, ""},
    {46, "RawDataY", K::NumericIndicator, T::Double, "Y", 0, -kInf, kInf, 1, S::Scientific, 3, ""},
    {47, "TTPChanA", K::NumericIndicator, T::Double, "Chan A (min)", kEmpty, -kInf, kInf, 1,
     S::Fixed, 2, ""},
    {48, "TTPChanB", K::NumericIndicator, T::Double, "Chan B (min)", kEmpty, -kInf, kInf, 1,
     S::Fixed, 2, ""},
    {52, "ModelRsq", K::NumericIndicator, T::Double, "R²=", kEmpty, -kInf, kInf, 1, S::Fixed, 4,
     ""},
    {53, "Concentration", K::NumericIndicator, T::Double, "Concentration", kEmpty, -kInf, kInf, 1,
     S::Scientific, 2, ""},
    {54, "DecimComparison", K::CheckBox, T::Int, "Overlay cropped on decimated", 1, 0, 1, 1,
     S::Fixed, 2, "PlotData"},
};

// Expected state of a control that is not described by a number, range and format, such as a
// button, ring, table, graph or text.
struct OtherRow {
  int id;
  const char* constant;
  K kind;
  const char* label;
  const char* callback;
};

// The label of a Text row is not compared, so its empty string says nothing about what the panel
// shows there. Together with kControls this must list every control, since the total is checked
// too.
const OtherRow kOthers[] = {
    {5, "Columns", K::String, "Columns", "Init"},
    {6, "ParserDefaults", K::Ring, "", "Init"},
    {9, "LoadNeg", K::Command, "Load", "Load"},
    {10, "Load", K::Command, "Load", "Load"},
    {14, "Filter", K::Command, "Filter", "Filter"},
    {17, "Crop", K::Command, "Crop", "Crop"},
    {18, "CroppingTable", K::Table, "Cropping", "Crop"},
    {19, "DecimationType", K::Ring, "Decimation type", "Analyze"},
    {23, "SubtractNeg", K::Ring, "Subtract negative", "Analyze"},
    {24, "Analyze", K::Command, "Analyze", "Analyze"},
    {25, "NormTable", K::Table, "Normalization", "Analyze"},
    {26, "SearchType", K::Ring, "TTP search type", "SearchType"},
    {30, "Search", K::Command, "Search", "Search"},
    {31, "SubNegTable", K::Table, "Subtract Negative", "Analyze"},
    {32, "CalibrationTable", K::Table, "Calibration", "CalibrationTable"},
    {33, "AutoCal", K::Command, "Auto Cal", "AutoCal"},
    {34, "Model", K::Command, "Model", "Model"},
    {37, "Estimate", K::Command, "Estimate", "Estimate"},
    {38, "Quit", K::Command, "Quit", "Quit"},
    {39, "RawDataGraph", K::Graph, "Raw Data", "RawDataGraph"},
    {40, "PlotLeft", K::Ring, "Top Plot", "PlotData"},
    {42, "ProcessedDataGraph", K::Graph, "Processed Data", "ProcessedDataGraph"},
    {44, "PlotRight", K::Ring, "Bottom Plot", "PlotData"},
    {49, "NegFilename", K::StringIndicator, "Negative", ""},
    {50, "Filename", K::StringIndicator, "Filename", ""},
    {51, "CalFilename", K::StringIndicator, "Cal file", ""},
    {57, "TEXT", K::Text, "", ""},
    {58, "TEXTMSG", K::Text, "", ""},
    {59, "SPLITTER", K::Splitter, "", ""},
    {60, "DECORATION", K::Frame, "Manual Adjustment", ""},
    {61, "TEXTMSG_2", K::Text, "", ""},
    {62, "TEXTMSG_3", K::Text, "", ""},
    {63, "TEXTMSG_4", K::Text, "", ""},
    {65, "CallChanA", K::StringIndicator, "Call A", ""},
    {66, "CallChanB", K::StringIndicator, "Call B", ""},
    {67, "FlagsChanA", K::StringIndicator, "Flags A", ""},
    {68, "FlagsChanB", K::StringIndicator, "Flags B", ""},
    {69, "ConcentrationInterval", K::StringIndicator, "95 % interval", ""},
};

// Gives each test its own loaded main panel, reached through an integer handle.
class MainPanelTest : public ::testing::Test {
protected:
  // Loading comes first because control() and the toolkit calls in the tests find the panel
  // through this handle.
  void SetUp() override { handle = loadPanel(buildMainPanel()); }
  void TearDown() override { discardAllPanels(); }
  // Returns a reference to the live control, not a copy, which lets the colour test paint a
  // control and then ask it for the meaning.
  Control& control(int id) { return panel(handle).control(id); }
  int handle = 0;
};

TEST_F(MainPanelTest, NumericControlsHaveTheirDescription) {
  for (const ControlRow& row : kControls) {
    // Adds the control's constant to a failure message, which would otherwise not tell which row
    // of the loop went wrong.
    SCOPED_TRACE(row.constant);
    const Control& c = control(row.id);
    EXPECT_EQ(c.constant, row.constant);
    EXPECT_EQ(c.kind, row.kind);
    EXPECT_EQ(c.type, row.type);
    EXPECT_EQ(c.label, row.label);
    // NaN is unequal even to itself, so an empty result such as TTPratio needs its own branch. It
    // must also be flagged as cleared, while a control with a real default, even 0, must not be.
    if (std::isnan(row.value)) {
      EXPECT_TRUE(std::isnan(c.number));
      EXPECT_TRUE(c.cleared);
    } else {
      EXPECT_EQ(c.number, row.value);
      EXPECT_FALSE(c.cleared);
    }
    EXPECT_EQ(c.minimum, row.minimum);
    EXPECT_EQ(c.maximum, row.maximum);
    EXPECT_EQ(c.increment, row.increment);
    // Switches and check boxes are left out here; for them the row's style and precision carry no
    // expectation.
    if (row.kind == K::Numeric || row.kind == K::NumericIndicator) {
      EXPECT_EQ(c.format.style, row.style);
      EXPECT_EQ(c.format.precision, row.precision);
    }
    EXPECT_EQ(c.callbackName, row.callback);
  }
}

TEST_F(MainPanelTest, OtherControlsHaveTheirDescription) {
  for (const OtherRow& row : kOthers) {
    SCOPED_TRACE(row.constant);
    const Control& c = control(row.id);
    EXPECT_EQ(c.constant, row.constant);
    EXPECT_EQ(c.kind, row.kind);
    // What a Text control shows is held in its text member, which PanelsHaveTitleSizeAndTexts
    // checks for all five of them.
    if (row.kind != K::Text) {
      EXPECT_EQ(c.label, row.label);
    }
    EXPECT_EQ(c.callbackName, row.callback);
  }
  // Identifiers 55 and 56 are not assigned, and nothing else is there.
  EXPECT_FALSE(panel(handle).has(55));
  EXPECT_FALSE(panel(handle).has(56));
  // The tables hold 28 and 38 rows, and 66 is also the number of ids from 2 to 69 without 55 and
  // 56. A control added to the panel but to neither table fails here.
  EXPECT_EQ(panel(handle).controls().size(), std::size(kControls) + std::size(kOthers));
}

TEST_F(MainPanelTest, PanelsHaveTitleSizeAndTexts) {
  EXPECT_EQ(panel(handle).title(), "QUELT Analysis");
  EXPECT_EQ(panel(handle).width(), 1236);
  EXPECT_EQ(panel(handle).height(), 825);
  // The adjacent literals join into one string with two line breaks, so the layout of the lines is
  // checked along with the words.
  EXPECT_EQ(control(MainPanel::TEXT).text,
            "timescale,#QUELT_columns|#neg_columns:\nAtime,A,Atemp,Btime,B,Btemp,\n"
            "NAtime,NA,NAtemp,NBtime,NB,NBtemp");
  EXPECT_EQ(control(MainPanel::TEXTMSG).text, "ln(x)+");
  EXPECT_EQ(control(MainPanel::TEXTMSG_2).text, "White Cursor");
  EXPECT_EQ(control(MainPanel::TEXTMSG_3).text, "Manual Adjustment");
  EXPECT_EQ(control(MainPanel::TEXTMSG_4).text, "TTP Cursors");
  EXPECT_EQ(control(MainPanel::AutoAnalysis).stateLabels,
            (std::vector<std::string>{"Manual", "Auto"}));
  EXPECT_EQ(control(MainPanel::TimeData).stateLabels,
            (std::vector<std::string>{"Index", "Real (min)"}));
  EXPECT_EQ(control(MainPanel::Columns).maxLength, 49);
  EXPECT_EQ(control(MainPanel::Load).accessKey, 'L');
  EXPECT_EQ(control(MainPanel::Quit).accessKey, 'Q');

  // The wait panel is built but not loaded: the test reads it through the returned pointer and
  // needs no handle.
  auto wait = buildWaitPanel();
  EXPECT_EQ(wait->width(), 193);
  EXPECT_EQ(wait->height(), 96);
  EXPECT_EQ(wait->control(WaitPanel::TEXTMSG).text, "Processing, please wait...");
}

TEST_F(MainPanelTest, RingsListTheirItemsWithTheDefaultSelected) {
  // Expected items of a ring in order, with the zero-based index of the one selected at the start.
  struct RingRow {
    int id;
    std::vector<std::string> labels;
    int selected;
  };
  // Only the search type starts on an item other than its first: index 1, the differential peak.
  const RingRow rings[] = {
      {MainPanel::DecimationType, {"None", "Drop", "Average"}, 0},
      {MainPanel::SubtractNeg, {"None", "Normalized", "Relative", "Proportional"}, 0},
      {MainPanel::SearchType,
       {"Linear intercept", "Differential peak", "Normalized value", "Relative value"},
       1},
      {MainPanel::PlotLeft, {"Raw", "Cropped"}, 0},
      {MainPanel::PlotRight, {"Decimated", "Differential", "Normalized", "Relative"}, 0},
  };
  for (const RingRow& r : rings) {
    // Asserted rather than expected, because the loop below uses the ring's own count to index the
    // expected labels.
    ASSERT_EQ(ringItemCount(handle, r.id), static_cast<int>(r.labels.size()));
    for (int i = 0; i < ringItemCount(handle, r.id); ++i) {
      EXPECT_EQ(ringLabel(handle, r.id, i), r.labels[static_cast<std::size_t>(i)]);
      // The number behind each item equals its index, so the stored value can be used directly as
      // a position in the list. Inserting an item in the middle would shift the numbers of those
      // after it.
      EXPECT_EQ(ringNumber(handle, r.id, i), i);
    }
    EXPECT_EQ(ringIndex(handle, r.id), r.selected);
    // Reads the value of the selected item, not its position; for these rings both must give the
    // same number.
    EXPECT_EQ(getInt(handle, r.id), r.selected);
  }
  // This ring carries a string behind each item instead of a number, so it is read with getString
  // and ringText. The 14 items have the indices 0 to 13.
  ASSERT_EQ(ringItemCount(handle, MainPanel::ParserDefaults), 14);
  EXPECT_EQ(ringIndex(handle, MainPanel::ParserDefaults), 2);
  EXPECT_EQ(ringLabel(handle, MainPanel::ParserDefaults, 2), "MQ741");
  // Gives the string behind the selected item, here index 2, whereas ringText takes any index and
  // leaves the selection alone.
  EXPECT_EQ(getString(handle, MainPanel::ParserDefaults), "950,4|0:1,2,4,1,3,4");
  EXPECT_EQ(ringLabel(handle, MainPanel::ParserDefaults, 13), "EasyQ (1 reagent) w/DI (file)");
  EXPECT_EQ(ringText(handle, MainPanel::ParserDefaults, 13), "60000,5|5:2,3,0,4,0,0,2,3,0,4,0,0");
  EXPECT_EQ(ringText(handle, MainPanel::ParserDefaults, 0), "");
  EXPECT_EQ(ringLabel(handle, MainPanel::ParserDefaults, 1), "Add to temporary list");
}

TEST_F(MainPanelTest, TablesHaveFixedLabelsAndZeroCells) {
  // Expected shape of a table: the row count, all column labels, and the label of the first row
  // only.
  struct TableRow {
    int id;
    int rows;
    std::vector<std::string> columns;
    std::string firstRow;
  };
  const TableRow tables[] = {
      {MainPanel::CroppingTable, 4, {"Start Sample", "Stop Sample"}, "Chan A"},
      {MainPanel::NormTable, 8, {"Time (min)", "Value"}, "Norm Chan A"},
      {MainPanel::SubNegTable, 4, {"Factor", "Flatness"}, "Chan A"},
      {MainPanel::CalibrationTable, 6, {"Concentration", "TTPr"}, ""},
  };
  for (const TableRow& t : tables) {
    EXPECT_EQ(tableRows(handle, t.id), t.rows);
    EXPECT_EQ(tableColumns(handle, t.id), 2);
    EXPECT_EQ(control(t.id).table->columnLabels(), t.columns);
    EXPECT_EQ(control(t.id).table->rowLabels().front(), t.firstRow);
    // Cells are counted from 1 and addressed by column before row. The cropping table, with 4 rows
    // and 2 columns, has 8 cells to read.
    for (int r = 1; r <= t.rows; ++r)
      for (int c = 1; c <= 2; ++c)
        EXPECT_EQ(cellValue(handle, t.id, c, r), 0.0);
  }
  // The loop sees only the first row label, so the last one is checked here for the longest table.
  EXPECT_EQ(control(MainPanel::NormTable).table->rowLabels().back(), "Pos Chan NB");
}

TEST_F(MainPanelTest, GraphsHaveTitledAxesStoredRangesAndCursors) {
  // Both graphs start with the same axes and stored ranges; they differ in their cursors, which
  // are checked after the loop.
  for (int id : {MainPanel::RawDataGraph, MainPanel::ProcessedDataGraph}) {
    const GraphModel& g = graph(handle, id);
    EXPECT_EQ(g.axis(Axis::Bottom).title, "Time (minutes)");
    EXPECT_EQ(g.axis(Axis::Left).title, "Fluorescence Counts");
    EXPECT_EQ(g.axis(Axis::Right).title, "Temperature (°C)");
    EXPECT_EQ(g.axis(Axis::Top).title, "Sample number");
    for (Axis a : {Axis::Bottom, Axis::Left, Axis::Right, Axis::Top})
      EXPECT_TRUE(g.axis(a).autoscale);
    // With nothing plotted, autoscale shows the stored range.
    EXPECT_EQ(g.range(Axis::Bottom).min, 0);
    EXPECT_EQ(g.range(Axis::Bottom).max, 100);
    // The stored left range has the same ends as the defaults of the NullVal and SaturtationVal
    // controls, -4096 and 1044479.
    EXPECT_EQ(g.range(Axis::Left).min, -4096);
    EXPECT_EQ(g.range(Axis::Left).max, 1044479);
    EXPECT_EQ(g.range(Axis::Right).max, 70);
  }
  const GraphModel& raw = graph(handle, MainPanel::RawDataGraph);
  // Asserted first, since the reads below need the cursor to exist. Cursors are numbered from 1.
  ASSERT_EQ(raw.cursorCount(), 1);
  EXPECT_EQ(raw.cursor(1).x, 50);
  // The cursor starts in the middle of the stored ranges: (-4096 + 1044479) / 2 = 520191.5, and 50
  // of 0 to 100.
  EXPECT_EQ(raw.cursor(1).y, 520191.5);
  const GraphModel& processed = graph(handle, MainPanel::ProcessedDataGraph);
  ASSERT_EQ(processed.cursorCount(), 3);
  EXPECT_EQ(processed.cursor(1).x, 25);
  // The left range is 1048575 wide. Three quarters of the way up is -4096 + 786431.25 = 782335.25,
  // set at a quarter of the horizontal range.
  EXPECT_EQ(processed.cursor(1).y, 782335.25);
  EXPECT_EQ(processed.cursor(3).x, 75);
  // The third cursor mirrors the first: a quarter of the way up, -4096 + 262143.75 = 258047.75, at
  // three quarters of the width. The cursors thus start on a falling diagonal.
  EXPECT_EQ(processed.cursor(3).y, 258047.75);
}

TEST_F(MainPanelTest, MenuBarHasItemsCaptionsAndShortcuts) {
  const MenuBarModel* bar = panel(handle).menuBar();
  ASSERT_NE(bar, nullptr);
  // Expected menu entry; menu is the id of the menu that holds it, so item 3 with menu 2 sits
  // under File.
  struct Item {
    int id, menu;
    const char* caption;
    const char* shortcut;
  };
  const Item items[] = {
      {3, 2, "Load QUELT Data", "Ctrl+O"},
      {4, 2, "Load negative Data", ""},
      {5, 2, "Load Auto Calibration", ""},
      {21, 2, "Open RDML\xE2\x80\xA6", "Ctrl+Shift+O"},
      {6, 2, "Export Data", ""},
      {22, 2, "Export RDML\xE2\x80\xA6", "Ctrl+Shift+E"},
      {7, 2, "Quit", ""},
      {9, 8, "Beginner", ""},
      {10, 8, "Intermediate", ""},
      {11, 8, "Advanced", ""},
      {13, 12, "Load", ""},
      {14, 12, "Save", ""},
      {16, 15, "Contents", "F1"},
      {18, 15, "About", ""},
      {20, 19, "Undo Cursor Move", "Ctrl+Z"},
  };
  for (const Item& i : items) {
    const MenuItem* found = bar->find(i.id);
    // Must stop the test on a missing id, because the pointer is dereferenced in the lines that
    // follow.
    ASSERT_NE(found, nullptr) << i.caption;
    EXPECT_EQ(found->menu, i.menu);
    EXPECT_EQ(found->caption, i.caption);
    EXPECT_EQ(found->shortcut, i.shortcut);
    // No item starts out disabled, not even those that save or export.
    EXPECT_FALSE(found->dimmed);
  }
  // Menus in the bar's order, Edit second.
  std::vector<std::string> titles;
  // An entry whose menu is 0 is a title on the bar itself. The titles come in the order of the
  // entries, not of the ids: Edit has id 19, the highest of the five, yet stands second.
  for (const MenuItem& entry : bar->entries)
    if (entry.menu == 0) titles.push_back(entry.caption);
  EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "View", "Settings", "Help"}));
  // Only the first element names std::pair; the list takes its element type from it, which lets
  // the others be bare braces.
  for (auto [id, caption] :
       {std::pair{2, "File"}, {8, "View"}, {12, "Settings"}, {15, "Help"}, {19, "Edit"}})
    EXPECT_EQ(bar->find(id)->caption, caption);
  // Titles and items share one list: 5 menus and the 15 items above make 20, so an extra entry
  // fails even if the rest are right.
  EXPECT_EQ(bar->entries.size(), 20u);
}

TEST_F(MainPanelTest, EveryControlSaysWhatItIsFor) {
  for (const auto& [id, c] : panel(handle).controls()) {
    const bool decoration = c.kind == K::Text || c.kind == K::Splitter || c.kind == K::Frame;
    // Works in both directions: a text, splitter or frame must have no tooltip, and any other
    // control must have one.
    EXPECT_EQ(c.tooltip.empty(), decoration) << c.constant;
    // A control without a label of its own has a name for screen readers.
    if (!decoration && c.label.empty()) {
      // Applies to controls such as ModelGain and ParserDefaults, whose labels are empty in the
      // tables above.
      EXPECT_FALSE(c.accessibleName.empty()) << c.constant;
    }
  }
  // The two Load buttons keep their label and say which file they load.
  EXPECT_EQ(control(MainPanel::Load).label, "Load");
  EXPECT_EQ(control(MainPanel::LoadNeg).label, "Load");
  // With the same visible label on both buttons, only the accessible name tells them apart for a
  // screen reader.
  EXPECT_EQ(control(MainPanel::Load).accessibleName, "Load run file");
  EXPECT_EQ(control(MainPanel::LoadNeg).accessibleName, "Load negative file");
}

TEST_F(MainPanelTest, StateColoursSayWhatTheyMeanAndARedStageSaysWhatComesFirst) {
  // A control, the colour to give it, and the words its meaning must begin with; anything after
  // them is left open.
  struct Expected {
    int control;
    int color;
    const char* starts;
  };
  // The same colour means different things on different controls: red is a stage that cannot run
  // yet on Filter, a failed search on TTPChanA, and invalid input on Columns. The red stages
  // follow the order load, filter, crop, analyse, search, each naming the step before it.
  const Expected cases[] = {
      {MainPanel::Filter, Color::Red, "Not possible yet: load a run first"},
      {MainPanel::Crop, Color::Red, "Not possible yet: filter the run first"},
      {MainPanel::Analyze, Color::Red, "Not possible yet: crop the run first"},
      {MainPanel::Search, Color::Red, "Not possible yet: analyse the run first"},
      {MainPanel::Search, Color::Yellow, "Next step"},
      {MainPanel::Load, Color::Green, "Done"},
      {MainPanel::TTPChanA, Color::Red, "Not found by the last search"},
      {MainPanel::TTPChanB, Color::Yellow, "Moved by hand"},
      {MainPanel::TTPratio, Color::Green, "Both channels were found"},
      {MainPanel::Columns, Color::Red, "Not valid"},
      {MainPanel::LoadNeg, Color::Yellow, "The column format expects a negative file"},
  };
  for (const Expected& e : cases) {
    // A command button shows its state in the button colour, other controls in the text
    // background. The rows run on one panel, so the second Search row simply replaces the red of
    // the first.
    Control& c = control(e.control);
    (c.kind == K::Command ? c.buttonColor : c.textBgColor) = e.color;
    // Asked for after the colour is set, since the meaning depends on the control's current
    // colour.
    const ColorMeaning* meaning = c.colorMeaning();
    ASSERT_NE(meaning, nullptr) << c.constant;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(meaning->text.rfind(e.starts, 0), 0u) << c.constant << ": " << meaning->text;
    EXPECT_FALSE(meaning->plain);
  }
  // "No negative file expected" asks nothing of the user: drawn plain, not as an alarm.
  control(MainPanel::LoadNeg).buttonColor = Color::Red;
  // The same button in yellow was not plain in the loop above, and red on Filter was not either,
  // so plain depends on control and colour together.
  EXPECT_TRUE(control(MainPanel::LoadNeg).colorMeaning()->plain);
}

} // namespace
} // namespace quelt::panel
