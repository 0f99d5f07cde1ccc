/*
 * Checks how a column format such as "950,4|0:1,2,4" becomes the session's time base, column
 * counts, channel flags and array positions, and what accepting or refusing it does to the window.
 * Most tests write the Columns text or pick a ring item, commit the control, then compare the
 * panel and the session globals with expected values. Those globals live on between commits, and
 * some tests rely on what an earlier commit left there. Settings the check reads, such as
 * TimeData, therefore have to be in place before the commit. The last test calls the text parser
 * alone, without a panel.
 */
#include "headless_program.h"
#include "import/column_format_text.h"
#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/column_format.h"
#include "session/data_store.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::importing {
namespace {

using namespace quelt::data;
namespace MP = panel::MainPanel;
// On Columns, green means accepted and red refused. On LoadNeg, red means the format has no
// negative file and yellow that one is still to be loaded.
constexpr int R = panel::Color::Red, Y = panel::Color::Yellow, G = panel::Color::Green;
using Map = std::array<std::int32_t, 12>;

// Drives the column format controls of a headless panel. Its helpers fake a loaded run and tell
// whether a check has emptied it, so no real file has to be read.
class ColumnFormatTest : public test::HeadlessProgramTest {
protected:
  int ringIndex() const { return panel::ringIndex(panel::mainpanel, MP::ParserDefaults); }
  // Sets the ring and then presses it, so that the control's callback runs as it does for a user's
  // choice. The callback's result is returned: 0 in every use here, even when a description is
  // cancelled.
  int selectProfile(int item) {
    panel::setRingIndex(panel::mainpanel, MP::ParserDefaults, item);
    return press(MP::ParserDefaults);
  }
  // A loaded-looking run: block data, valid flags, paths and file-name fields.
  void pretendLoaded() {
    // Any non-zero value serves as a marker here, since looksEmpty expects this cell to read 0.0
    // after a reset.
    QUELTdata.at(1, 5) = 7.0;
    QUELTdata.valid = 1;
    QUELTdata.count = 100;
    filteredData.valid = 1;
    QUELTfilename = "/runs/run.csv";
    NEGfilename = "/runs/neg.csv";
    panel::setString(panel::mainpanel, MP::Filename, "run.csv");
    panel::setString(panel::mainpanel, MP::NegFilename, "neg.csv");
  }
  // Not the negation of looksEmpty: a run that was only partly reset satisfies neither, so a test
  // has to assert the state it means.
  bool looksLoaded() const {
    return QUELTdata.at(1, 5) == 7.0 && QUELTdata.valid == 1 && QUELTdata.count == 100 &&
           filteredData.valid == 1 && QUELTfilename == "/runs/run.csv" &&
           NEGfilename == "/runs/neg.csv" && text(MP::Filename) == "run.csv";
  }
  bool looksEmpty() const {
    return QUELTdata.at(1, 5) == 0.0 && QUELTdata.valid == 0 && QUELTdata.count == 0 &&
           filteredData.valid == 0 && QUELTfilename.empty() && NEGfilename.empty() &&
           text(MP::Filename).empty() && text(MP::NegFilename).empty();
  }
  // Both of the first two cells of the row must be dimmed. A half-dimmed row fails this and rowLit
  // alike, which is why rowLit is a separate check and not a plain "not dimmed".
  bool rowDimmed(int table, int row) const {
    return panel::tableCell(panel::mainpanel, table, 1, row).dimmed &&
           panel::tableCell(panel::mainpanel, table, 2, row).dimmed;
  }
  bool rowLit(int table, int row) const {
    return !panel::tableCell(panel::mainpanel, table, 1, row).dimmed &&
           !panel::tableCell(panel::mainpanel, table, 2, row).dimmed;
  }
};

// Ring items 0 and 1 are "Custom" and "Add to temporary list", so the first reader profile is item
// 2. Its time scale of 950 gives a time base of 0.95, as the text counts in thousandths.
TEST_F(ColumnFormatTest, StartUpSelectsTheFirstReaderProfile) {
  EXPECT_EQ(ringIndex(), 2);
  EXPECT_EQ(text(MP::Columns), "950,4|0:1,2,4,1,3,4");
  EXPECT_EQ(textColor(MP::Columns), G);
  EXPECT_EQ(buttonColor(MP::LoadNeg), R);
  EXPECT_EQ(buttonColor(MP::Load), Y);
  EXPECT_DOUBLE_EQ(intTime, 0.5);
  EXPECT_DOUBLE_EQ(timeBase, 0.95);
  EXPECT_TRUE(messages().empty());
}

// One format text with its expected outcome. The fields after message matter only for accepted
// texts, so refused cases leave them at their defaults.
struct FormatCase {
  const char* text;
  int timeData;
  const char* message; // nullptr: accepted
  int cols = 0, negCols = 0;
  // Twelve flags in three groups of four: value, temperature, time, each ordered A, B, NA, NB. The
  // text is ordered differently, with time, value and temperature together for each channel.
  Map hasData{};
  // Array positions, grouped as in hasData and counted from 0, so column 2 becomes 1 and an unused
  // location 0 becomes -1. With a negative file, NA and NB positions are shifted by the run file's
  // columns: with 4 of them, NA column 2 gives 4 + 2 - 1 = 5, and an unused NA location gives 4 +
  // 0 - 1 = 3.
  Map dataLoc{};
};

// The cases run one after another on the same panel with no reset between them. Accepted cases
// therefore compare the complete result, which would reveal anything left by the case before,
// while refused ones compare just the message and the colour.
TEST_F(ColumnFormatTest, ChecksEveryFormatInOrder) {
  constexpr const char* kTooMany = "Too many columns (>12) or minimums not met";
  constexpr const char* kLocation = "Invalid column location (loc>columns or loc<0)";
  constexpr const char* kDataTime = "A data column and time column cannot occupy the same location";
  constexpr const char* kDataTemp = "A data column and temp column cannot occupy the same location";
  constexpr const char* kTempTime = "A temp column and time column cannot occupy the same location";
  constexpr const char* kNone = "No channels to process";
  constexpr const char* kScale = "Invalid time scale (must be greater than 0)";
  // In "950,4|0:1,2,4" the time scale is 950, the run file has 4 columns and the negative file
  // none; A has its time in column 1, value in 2 and temperature in 4. That gives positions 1, 3
  // and 0 in the value, temperature and time groups. Where a text breaks several rules, the
  // expected message shows which check comes first: "0,13|0:0,0,0" has a bad scale, too many
  // columns and no channel, and reports the scale.
  const FormatCase cases[] = {
      // Channel A alone: the locations never read stay 0 and disable B, NA and NB.
      {"950,4|0:1,2,4",
       1,
       nullptr,
       4,
       0,
       {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
       {1, -1, -1, -1, 3, -1, -1, -1, 0, -1, -1, -1}},
      {"950,13|0:1,2,4", 1, kTooMany},
      {"950,0|0:1,2,4", 1, kTooMany},
      {"950,8|5:1,2,4", 1, kTooMany},
      {"950,4|-1:1,2,4", 1, kTooMany},
      {"950,99999999999|0:1,2,4", 1, kTooMany},
      {"950,4|0:1,5,4", 1, kLocation},
      {"950,4|0:1,-1,4", 1, kLocation},
      // With two negative-file columns A may name them (5, 6), NA may only name 1 or 2.
      {"950,4|2:1,6,4",
       1,
       nullptr,
       4,
       2,
       {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
       {5, -1, 3, 3, 3, -1, 3, 3, 0, -1, 3, 3}},
      {"950,4|2:1,2,4,0,0,0,1,3,0", 1, kLocation},
      // NA from the negative file (columns 5 and 6 of the raw array) and without temperature,
      // which switches temperature off for A too.
      {"950,4|2:1,2,4,0,0,0,1,2,0",
       1,
       nullptr,
       4,
       2,
       {1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0},
       {1, -1, 5, 3, 3, -1, 3, 3, 0, -1, 4, 3}},
      {"950,4|0:1,1,4", 1, kDataTime},
      {"950,4|0:1,2,2", 1, kDataTemp},
      {"950,4|0:1,2,1", 1, kTempTime},
      // B's value is A's time: found when i = B, j = A.
      {"950,4|0:1,2,4,3,1,4", 1, kDataTime},
      // B without temperature switches temperature off for all, so A's clash is not looked for.
      {"950,8|0:1,2,4,1,3,0",
       1,
       nullptr,
       8,
       0,
       {1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0},
       {1, 2, -1, -1, 3, -1, -1, -1, 0, 0, -1, -1}},
      {"950,8|0:1,2,2,1,3,0",
       1,
       nullptr,
       8,
       0,
       {1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0},
       {1, 2, -1, -1, 1, -1, -1, -1, 0, 0, -1, -1}},
      // Channels may share time, temperature and value columns.
      {"950,4|0:1,2,4,1,2,4",
       1,
       nullptr,
       4,
       0,
       {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0},
       {1, 1, -1, -1, 3, 3, -1, -1, 0, 0, -1, -1}},
      {"950,4|0:0,0,0", 1, kNone},
      {"950,4|0:1,0,4,0,2,4", 1, kNone},
      // Parsing stops at the first element that does not match; text after the twelfth
      // location is ignored; numbers may have white space before them.
      {"950,4|0:1,2,4;1,3,4",
       1,
       nullptr,
       4,
       0,
       {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
       {1, -1, -1, -1, 3, -1, -1, -1, 0, -1, -1, -1}},
      {"950,4|0:1,2,4,1,3,4,0,0,0,0,0,0,9,9 x",
       1,
       nullptr,
       4,
       0,
       {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0},
       {1, 2, -1, -1, 3, 3, -1, -1, 0, 0, -1, -1}},
      {"950, 4|0: 1,2, 4",
       1,
       nullptr,
       4,
       0,
       {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
       {1, -1, -1, -1, 3, -1, -1, -1, 0, -1, -1, -1}},
      {"950 ,4|0:1,2,4", 1, kNone},
      // The time scale is checked first, and only when time values are real times.
      {"0,4|0:1,2,4", 1, kScale},
      {"-950,4|0:1,2,4", 1, kScale},
      {"nan,4|0:1,2,4", 1, kScale},
      {"inf,4|0:1,2,4", 1, kScale},
      {"1e999,4|0:1,2,4", 1, kScale},
      {"0,13|0:0,0,0", 1, kScale},
      {"0,4|0:1,2,4",
       0,
       nullptr,
       4,
       0,
       {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
       {1, -1, -1, -1, 3, -1, -1, -1, 0, -1, -1, -1}},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Set before the commit because it decides whether the time scale is checked at all:
    // "0,4|0:1,2,4" is refused with 1 and accepted with 0.
    panel::setInt(panel::mainpanel, MP::TimeData, c.timeData);
    // The count of exactly one message below holds only if those of earlier cases are gone.
    clearMessages();
    const int result = commitText(MP::Columns, c.text);
    if (c.message) {
      EXPECT_EQ(result, -1);
      ASSERT_EQ(messages().size(), 1u);
      EXPECT_EQ(messages()[0].title, "Error");
      EXPECT_EQ(messages()[0].text, c.message);
      EXPECT_FALSE(messages()[0].detail.empty()) << "a failed check says what it found";
      EXPECT_EQ(textColor(MP::Columns), R);
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(messages().empty());
      EXPECT_EQ(textColor(MP::Columns), G);
      EXPECT_EQ(cols, c.cols);
      EXPECT_EQ(negCols, c.negCols);
      EXPECT_EQ(hasData, c.hasData);
      EXPECT_EQ(dataLoc, c.dataLoc);
      // The button follows the negative file's column count alone, so it turns yellow even when no
      // channel reads from that file, as with "950,4|2:1,6,4".
      EXPECT_EQ(buttonColor(MP::LoadNeg), c.negCols != 0 ? Y : R);
      EXPECT_EQ(ringIndex(), 0); // none of these is a profile's text
    }
  }
}

// What picking one ring item must produce. The item is the ring index, and timeBase applies only
// while TimeData is 1.
struct ProfileCase {
  int item;
  const char* label;
  double timeBase;
  int cols, negCols;
  Map hasData;
  Map dataLoc;
};

// The second line of a failed check names what it found against what is allowed.
TEST_F(ColumnFormatTest, AFailedCheckSaysWhatItFound) {
  // TimeData is left at its start-up value, and the first case depends on that, since a scale of 0
  // is refused only when times are real. The second case fails on the sum: 8 and 5 columns make
  // 13, one more than the 12 allowed.
  const std::pair<const char*, const char*> cases[] = {
      {"0,4|0:1,2,4", "the time scale reads 0"},
      {"950,8|5:1,2,4", "the run file has 8 columns and the negative file 5; the run file needs "
                        "at least 1, the two together at most 12"},
      {"950,4|0:1,5,4", "A value is column 5; the run file has 4 columns"},
      {"950,4|2:1,2,4,0,0,0,1,3,0", "NA value is column 3; the negative file has 2 columns"},
      {"950,4|0:1,2,4,3,1,4", "column 1 is both B value and A time"},
      {"950,4|0:1,2,1", "column 1 is both A temperature and A time"},
      {"950,4|0:0,0,0", "no channel has both a value and a time column"},
  };
  for (const auto& [format, detail] : cases) {
    SCOPED_TRACE(format);
    clearMessages();
    commitText(MP::Columns, format);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].detail, detail);
  }
}

// Picks each built-in profile with both settings of TimeData. The column map must come out the
// same both times; only the time base may differ.
TEST_F(ColumnFormatTest, EveryProfileGivesItsColumnMap) {
  // A flag of 0 does not imply a position of -1. In "MQ741 (1 reagent)" channel B has no value
  // column, so its three flags are 0, yet its temperature and time positions still read 3 and 0.
  const ProfileCase cases[] = {
      {2,
       "MQ741",
       0.95,
       4,
       0,
       {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0},
       {1, 2, -1, -1, 3, 3, -1, -1, 0, 0, -1, -1}},
      {3,
       "MQ741 w/DI",
       0.95,
       8,
       0,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       {1, 2, 5, 6, 3, 3, 7, 7, 0, 0, 4, 4}},
      {4,
       "MQ741 w/DI (file)",
       0.95,
       4,
       4,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       {1, 2, 5, 6, 3, 3, 7, 7, 0, 0, 4, 4}},
      {5,
       "MQ741 (1 reagent)",
       0.95,
       4,
       0,
       {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
       {1, -1, -1, -1, 3, 3, -1, -1, 0, 0, -1, -1}},
      {6,
       "MQ741 (1 reagent) w/DI",
       0.95,
       8,
       0,
       {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0},
       {1, -1, 5, -1, 3, 3, 7, 7, 0, 0, 4, 4}},
      {7,
       "MQ741 (1 reagent) w/DI (file)",
       0.95,
       4,
       4,
       {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0},
       {1, -1, 5, 3, 3, 3, 7, 7, 0, 0, 4, 4}},
      {8,
       "EasyQ",
       60,
       5,
       0,
       {1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0},
       {2, 4, -1, -1, -1, -1, -1, -1, 1, 3, -1, -1}},
      {9,
       "EasyQ w/DI",
       60,
       9,
       0,
       {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1},
       {2, 4, 6, 8, -1, -1, -1, -1, 1, 3, 5, 7}},
      {10,
       "EasyQ w/DI (file)",
       60,
       5,
       5,
       {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1},
       {2, 4, 7, 9, -1, -1, 4, 4, 1, 3, 6, 8}},
      {11,
       "EasyQ (1 reagent)",
       60,
       5,
       0,
       {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
       {2, -1, -1, -1, -1, -1, -1, -1, 1, 3, -1, -1}},
      {12,
       "EasyQ (1 reagent) w/DI",
       60,
       9,
       0,
       {1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0},
       {2, -1, 6, -1, -1, -1, -1, -1, 1, 3, 5, 7}},
      {13,
       "EasyQ (1 reagent) w/DI (file)",
       60,
       5,
       5,
       {1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0},
       {2, -1, 7, 4, -1, -1, 4, 4, 1, 3, 6, 8}},
  };
  // Two fixed entries and twelve profiles. New entries go after these, which is why the indexes of
  // the profiles can be written out in the table.
  EXPECT_EQ(panel::ringItemCount(panel::mainpanel, MP::ParserDefaults), 14);
  EXPECT_EQ(panel::ringLabel(panel::mainpanel, MP::ParserDefaults, 0), "Custom");
  EXPECT_EQ(panel::ringLabel(panel::mainpanel, MP::ParserDefaults, 1), "Add to temporary list");
  for (int timeData : {1, 0}) {
    panel::setInt(panel::mainpanel, MP::TimeData, timeData);
    for (const ProfileCase& c : cases) {
      SCOPED_TRACE(c.label);
      EXPECT_EQ(selectProfile(c.item), 0);
      EXPECT_EQ(ringIndex(), c.item);
      EXPECT_EQ(panel::ringLabel(panel::mainpanel, MP::ParserDefaults, c.item), c.label);
      EXPECT_EQ(text(MP::Columns), panel::ringText(panel::mainpanel, MP::ParserDefaults, c.item));
      EXPECT_EQ(textColor(MP::Columns), G);
      // With TimeData 0 the scale in the text is not used, and the time base is 0.5, the value
      // intTime has from start-up.
      EXPECT_DOUBLE_EQ(timeBase, timeData == 1 ? c.timeBase : 0.5);
      EXPECT_EQ(cols, c.cols);
      EXPECT_EQ(negCols, c.negCols);
      EXPECT_EQ(hasData, c.hasData);
      EXPECT_EQ(dataLoc, c.dataLoc);
      EXPECT_EQ(buttonColor(MP::LoadNeg), c.negCols != 0 ? Y : R);
      // The channel rows of the three tables follow the value flags.
      for (int ch = 0; ch < 4; ++ch) {
        // The first four flags are the value flags, so the channel number indexes them directly.
        const bool off = c.hasData[static_cast<std::size_t>(ch)] == 0;
        // NormTable has two rows for each channel and the other tables one. Channel index 2 (NA)
        // thus covers rows 5 and 6 there, and row 3 in CroppingTable and SubNegTable.
        for (auto [table, row] : {std::pair{MP::CroppingTable, ch + 1},
                                  {MP::NormTable, 2 * ch + 1},
                                  {MP::NormTable, 2 * ch + 2},
                                  {MP::SubNegTable, ch + 1}})
          EXPECT_TRUE(off ? rowDimmed(table, row) : rowLit(table, row)) << table << " " << row;
      }
    }
  }
  EXPECT_TRUE(messages().empty());
}

TEST_F(ColumnFormatTest, CustomKeepsTheTypedFormat) {
  // The text is written without a commit, so it is the press on "Custom" that has to read and
  // check it. Picking a profile would have replaced it.
  panel::setString(panel::mainpanel, MP::Columns, "60000,5|0:2,3,0,4,5,0");
  EXPECT_EQ(selectProfile(0), 0);
  EXPECT_EQ(text(MP::Columns), "60000,5|0:2,3,0,4,5,0");
  // The ring follows the text: this text is a profile's.
  EXPECT_EQ(ringIndex(), 8);
  EXPECT_DOUBLE_EQ(timeBase, 60);
}

TEST_F(ColumnFormatTest, TypedFormatSelectsItsProfileAndATrailingBlankSelectsCustom) {
  EXPECT_EQ(commitText(MP::Columns, "950,8|0:1,2,4,1,3,4,5,6,8,5,7,8"), 0);
  EXPECT_EQ(ringIndex(), 3);
  // The ring is matched against the exact text, so the trailing blank makes it "Custom" although
  // the parsed columns are the same.
  EXPECT_EQ(commitText(MP::Columns, "950,8|0:1,2,4,1,3,4,5,6,8,5,7,8 "), 0);
  EXPECT_EQ(ringIndex(), 0);
  EXPECT_EQ(hasData, (Map{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  // A format that fails still moves the ring.
  EXPECT_EQ(commitText(MP::Columns, "950,4|4:1,2,4,1,3,4,1,2,4,1,3,4"), 0);
  EXPECT_EQ(ringIndex(), 4);
  EXPECT_EQ(commitText(MP::Columns, "950,4|0:1,1,4"), -1);
  EXPECT_EQ(ringIndex(), 0);
}

TEST_F(ColumnFormatTest, WhatTheTextDoesNotReachKeepsItsValue) {
  // Profile 3 is loaded first to leave 8 in cols, a count that the short text below does not set.
  EXPECT_EQ(selectProfile(3), 0); // cols 8
  // Only the time scale can be read from this text: 500 gives 0.5. The check then fails for want
  // of a channel, but the new time base stays.
  EXPECT_EQ(commitText(MP::Columns, "500"), -1);
  EXPECT_EQ(messages().back().text, "No channels to process");
  EXPECT_DOUBLE_EQ(timeBase, 0.5);
  EXPECT_EQ(cols, 8);
  // Every location starts from 0 (none), which the check turns into -1.
  EXPECT_EQ(dataLoc, (Map{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(commitText(MP::Columns, "950,6|"), -1);
  EXPECT_EQ(cols, 6);
  EXPECT_EQ(negCols, 0);
  // Flags reached before a later check fails keep their new values.
  EXPECT_EQ(commitText(MP::Columns, "950,4|0:1,2,4,1,1,4"), -1);
  EXPECT_EQ(hasData, (Map{1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0}));
}

// The integration time is typed in thousandths, and both filter minimums expected here fit 2 *
// intTime + 1: 0.5 gives 2 and 40 gives 81. The decimation minimum equals intTime itself.
TEST_F(ColumnFormatTest, IntegrationTimeSetsTheMinimumsWhateverTheOutcome) {
  EXPECT_EQ(commit(MP::IntTime, 500), 0);
  EXPECT_DOUBLE_EQ(intTime, 0.5);
  EXPECT_DOUBLE_EQ(panel::minimumOf(panel::mainpanel, MP::FilterFreq), 2.0);
  EXPECT_DOUBLE_EQ(panel::minimumOf(panel::mainpanel, MP::DecimationRes), 0.5);
  // Makes the next check fail without running one now, so that the commit of IntTime is the step
  // that returns -1.
  panel::setString(panel::mainpanel, MP::Columns, "950,4|0:0,0,0");
  EXPECT_EQ(commit(MP::IntTime, 40000), -1);
  EXPECT_DOUBLE_EQ(intTime, 40.0);
  EXPECT_DOUBLE_EQ(panel::minimumOf(panel::mainpanel, MP::FilterFreq), 81.0);
  EXPECT_DOUBLE_EQ(value(MP::FilterFreq), 81.0); // the value moves into range
  EXPECT_DOUBLE_EQ(value(MP::DecimationRes), 40.0);
}

TEST_F(ColumnFormatTest, AcceptedCheckResetsThePipelineAndFailedCheckKeepsIt) {
  pretendLoaded();
  // Turned green so that the return to yellow below shows that the reset reached this button.
  panel::setButtonColor(panel::mainpanel, MP::Load, G);
  // NullVal is not part of the format text, yet committing it runs the same check, and the
  // unchanged valid format then empties the run.
  EXPECT_EQ(commit(MP::NullVal, -100), 0);
  EXPECT_TRUE(looksEmpty());
  EXPECT_EQ(buttonColor(MP::Load), Y);

  // A failing check: blocks, paths, LoadNeg and the dimmed rows stay as they were.
  EXPECT_EQ(selectProfile(7), 0); // B and NB dimmed
  pretendLoaded();
  // Green differs from both colours an accepted check gives this button, so any repainting by the
  // failed check would show.
  panel::setButtonColor(panel::mainpanel, MP::LoadNeg, G);
  EXPECT_EQ(commitText(MP::Columns, "950,4|0:0,0,0"), -1);
  EXPECT_TRUE(looksLoaded());
  EXPECT_EQ(buttonColor(MP::LoadNeg), G);
  EXPECT_TRUE(rowDimmed(MP::CroppingTable, 2));
  EXPECT_TRUE(rowLit(MP::CroppingTable, 1));

  // A passing check with a negative file format: yellow again, the chosen file forgotten.
  EXPECT_EQ(selectProfile(4), 0);
  EXPECT_EQ(buttonColor(MP::LoadNeg), Y);
  EXPECT_TRUE(looksEmpty());
  EXPECT_TRUE(rowLit(MP::CroppingTable, 2));
}

// Calls Init directly with each control, first with a change and then with a commit. The format is
// one that fails, so a check that ran betrays itself by a red Columns field and a result of -1.
TEST_F(ColumnFormatTest, EveryInitControlRunsTheCheckButOnlyOnCommit) {
  panel::setString(panel::mainpanel, MP::Columns, "950,4|0:0,0,0");
  // The final 0 stands for a call without a control of the panel, which must run the check as
  // well.
  for (int control : {MP::TimeData, MP::IntTime, MP::Columns, MP::ParserDefaults, MP::NullVal,
                      MP::SaturtationVal, 0}) {
    SCOPED_TRACE(control);
    // Without "Custom" in the ring, the commit of ParserDefaults would replace the failing text
    // with a profile's valid one and the check would pass.
    panel::setRingIndex(panel::mainpanel, MP::ParserDefaults, 0);
    // The commit of the previous round left the field red, which would hide whether the change
    // event ran a check.
    panel::setTextBgColor(panel::mainpanel, MP::Columns, G);
    EXPECT_EQ(Init(0, control, panel::Event::ValueChanged, nullptr, 0, 0), 0);
    EXPECT_EQ(textColor(MP::Columns), G);
    EXPECT_EQ(Init(0, control, panel::Event::Commit, nullptr, 0, 0), -1);
    EXPECT_EQ(textColor(MP::Columns), R);
  }
}

TEST_F(ColumnFormatTest, AddToTemporaryListAddsTheTypedFormatWithoutACheck) {
  pretendLoaded();
  // Column 1 is both time and value, so any check would turn the field red. That it stays green
  // below is the evidence that none ran.
  panel::setString(panel::mainpanel, MP::Columns, "950,4|0:1,1,4"); // not valid, not committed
  dialogs().answer("My reader with a description far longer than forty-nine characters");
  EXPECT_EQ(selectProfile(1), 0);
  ASSERT_EQ(dialogs().requests().size(), 1u);
  EXPECT_EQ(dialogs().requests()[0].kind, "prompt");
  EXPECT_EQ(dialogs().requests()[0].title, "Prompt");
  EXPECT_EQ(dialogs().requests()[0].pattern, "Enter a short description for this column format:");
  // The new entry is the fifteenth, at index 14, and becomes the selected one.
  ASSERT_EQ(panel::ringItemCount(panel::mainpanel, MP::ParserDefaults), 15);
  EXPECT_EQ(ringIndex(), 14);
  // The description is cut to 49 characters, which ends it within "forty".
  EXPECT_EQ(panel::ringLabel(panel::mainpanel, MP::ParserDefaults, 14),
            "My reader with a description far longer than fort");
  EXPECT_EQ(panel::ringText(panel::mainpanel, MP::ParserDefaults, 14), "950,4|0:1,1,4");
  EXPECT_EQ(textColor(MP::Columns), G); // no check ran
  EXPECT_EQ(buttonColor(MP::LoadNeg), R);
  // The invalid text alone would not show this: an accepted check empties the run and a refused
  // one keeps it, so the green field above is needed as well.
  EXPECT_TRUE(looksLoaded());
  EXPECT_TRUE(messages().empty());

  // A valid text added, then picked like any profile.
  EXPECT_EQ(commitText(MP::Columns, "60000,6|0:1,2,3,4,5,6"), 0);
  dialogs().answer("Six columns");
  EXPECT_EQ(selectProfile(1), 0);
  EXPECT_EQ(ringIndex(), 15);
  // Goes to another profile first, so that picking item 15 really has to bring its stored text
  // back to Columns.
  EXPECT_EQ(selectProfile(2), 0);
  EXPECT_EQ(selectProfile(15), 0);
  EXPECT_EQ(text(MP::Columns), "60000,6|0:1,2,3,4,5,6");
  EXPECT_EQ(cols, 6);
  EXPECT_EQ(textColor(MP::Columns), G);
}

TEST_F(ColumnFormatTest, CancellingTheDescriptionAddsNothing) {
  pretendLoaded();
  EXPECT_EQ(selectProfile(1), 0); // the empty script cancels
  EXPECT_EQ(panel::ringItemCount(panel::mainpanel, MP::ParserDefaults), 14);
  EXPECT_EQ(ringIndex(), 2); // back on the item that matches Columns
  EXPECT_EQ(textColor(MP::Columns), G);
  EXPECT_TRUE(looksLoaded());
  // No commit follows, so the ring still stands on profile 2 and only the cancelled prompt can
  // move it to "Custom".
  panel::setString(panel::mainpanel, MP::Columns, "950,4|0:1,2,4");
  EXPECT_EQ(selectProfile(1), 0);
  EXPECT_EQ(ringIndex(), 0); // or on "Custom"
  EXPECT_TRUE(messages().empty());
}

// The parser alone judges nothing: it reports how far it could read, leaving unread numbers unset
// instead of 0. The range and clash rules belong to the check tested above.
TEST(ColumnFormatText, ReadsElementsUpToTheFirstMismatch) {
  // Thirteen locations are given and twelve kept; the last one kept is 12, so the thirteenth was
  // dropped and did not overwrite it.
  ColumnFormatText f = parseColumnFormat("950.5,4|2:1,2,3,4,5,6,7,8,9,10,11,12,13");
  EXPECT_DOUBLE_EQ(*f.timeScale, 950.5);
  EXPECT_EQ(*f.columns, 4);
  EXPECT_EQ(*f.negativeColumns, 2);
  EXPECT_EQ(f.locationCount, 12);
  EXPECT_EQ(f.locations[11], 12);

  // The count stops at the last complete number before the mismatch, so neither the x nor the 4
  // after it is counted.
  f = parseColumnFormat("950,4|0:1,2,x,4");
  EXPECT_EQ(f.locationCount, 2);
  f = parseColumnFormat("950,4|0:1,2,");
  EXPECT_EQ(f.locationCount, 2);
  // A leading plus sign is accepted. The semicolon stands where the bar is expected, so the column
  // count is read and nothing after it.
  f = parseColumnFormat("+950,4;0:1");
  EXPECT_DOUBLE_EQ(*f.timeScale, 950);
  EXPECT_EQ(*f.columns, 4);
  EXPECT_FALSE(f.negativeColumns);
  f = parseColumnFormat("0x10,4|0:1");
  EXPECT_DOUBLE_EQ(*f.timeScale, 0); // the scan stops at the x
  EXPECT_FALSE(f.columns);
  // Two signs do not make a number, so the scale is unset, unlike the case above where a 0 was
  // read before the scan stopped.
  f = parseColumnFormat("+-5,4|0:1");
  EXPECT_FALSE(f.timeScale);
  f = parseColumnFormat("");
  EXPECT_FALSE(f.timeScale);
  // Values out of range are kept in a form that the later check refuses: a scale too small for a
  // double becomes NaN, and a location below the 32-bit range becomes the smallest integer, which
  // is negative and so no valid column.
  f = parseColumnFormat("1e-999,4|0:-99999999999");
  EXPECT_TRUE(std::isnan(*f.timeScale));
  EXPECT_EQ(f.locations[0], INT32_MIN);
}

} // namespace
} // namespace quelt::importing
