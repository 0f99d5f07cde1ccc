/*
 * Drives the loading of run files through the controls of a program without a window and checks
 * what it leaves behind. Typically a test writes small files, queues a path as the file dialog's
 * answer, presses a button and then compares the return value, the messages, the button colours
 * and the global data blocks. The column format must be committed before a load, and where it
 * expects a negative file, that file must be chosen before the run. Expected samples come from
 * simple arithmetic or from a separate spline evaluation over the parsed columns.
 */
#include "data/data_store.h"
#include "headless_program.h"
#include "import/resampling.h"
#include "import/run_loader.h"
#include "numeric/spline.h"
#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace quelt::importing {
namespace {

using namespace quelt::data;
namespace MP = panel::MainPanel;
using Message = panel::ScriptedDialogs::Message;
namespace fs = std::filesystem;
constexpr int R = panel::Color::Red, Y = panel::Color::Yellow, G = panel::Color::Green;

// These texts are matched whole against the reported messages, so a changed character on either
// side fails the tests.
constexpr const char* kInsufficient = "Insufficient data (<10) or wrong number of columns";
constexpr const char* kTooManyRows =
    "The data file has too many rows(>=32000), it may be truncated";
constexpr const char* kTooMuchGrid =
    "Data interpolation will generate too much data (>32000). Data will be truncated";
constexpr const char* kNotSequential = "Time data indeces are not sequential and unique";

// Text of a run file: one line per index, made by the given function.
std::string lines(int count, const std::function<std::string(int)>& line) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += line(i) + "\n";
  return text;
}

std::string num(double v) {
  char buffer[32];
  // Seventeen significant digits bring a double back unchanged from text, which lets tests compare
  // loaded values exactly.
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// Four columns as the first reader profile has them: time, A, B, temperature.
std::string fourColumns(int count, double timeStep = 1) {
  // Row i holds time i * timeStep, A = 100 + i and B = 200 + 2i, so a test can tell from a sample
  // which row it came from: 109 is row 9 of A.
  return lines(count, [&](int i) {
    return num(i * timeStep) + "," + num(100 + i) + "," + num(200 + 2 * i) + ",37.5";
  });
}

// Presses the buttons with scripted dialog answers and holds the temporary folder the run files
// are written to.
class RunLoaderTest : public test::HeadlessProgramTest {
protected:
  fs::path write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    test::writeFile(path, text);
    return path;
  }
  int load(const fs::path& path) {
    // The answer is queued first because the press opens the dialog and finishes the load before
    // it returns. The result is 0 for a load that worked and -1 for one that failed.
    dialogs().answer(path.string());
    return press(MP::Load);
  }
  int chooseNegative(const fs::path& path) {
    // This only records the path. The file is read with the next run, so a bad one still gives 0
    // here.
    dialogs().answer(path.string());
    return press(MP::LoadNeg);
  }
  void useFormat(const std::string& format, int timeData = 1, int intTimeMs = 500) {
    // The time settings go in before the commit, so the format is taken up with them in place. The
    // ASSERT leaves only this helper when it fails; the calling test runs on.
    panel::setInt(panel::mainpanel, MP::TimeData, timeData);
    panel::setInt(panel::mainpanel, MP::IntTime, intTimeMs);
    ASSERT_EQ(commitText(MP::Columns, format), 0);
    clearMessages();
  }
  // Sample i of series k of the loaded run.
  static double sample(int k, int i) { return QUELTdata.at(k + 1, i); }
  static std::span<const double> rawColumn(int c, int m) {
    // A view into the loaded run, not a copy: it must not be used after another load, and m must
    // not exceed the rows read.
    return std::span<const double>(data::loadedRun.columns[static_cast<std::size_t>(c)])
        .first(static_cast<std::size_t>(m));
  }
  bool everythingWiped() const {
    // One cell of data and one of time stand for each block. The time cell is at index 1 because a
    // loaded grid also starts at 0, so index 0 could not show a wipe.
    for (const ChannelBlock* b :
         {&QUELTdata, &filteredData, &croppedData, &decimData, &diffData, &normData, &compData})
      if (b->valid != 0 || b->count != 0 || b->at(1, 0) != 0 || b->at(0, 1) != 0) return false;
    return QUELTfilename.empty() && NEGfilename.empty() && text(MP::Filename).empty() &&
           text(MP::NegFilename).empty();
  }

  test::TempDir dir_;
};

TEST_F(RunLoaderTest, SkipsHeadersBlankAndWrongWidthLines) {
  std::string file = "time,A,B,temp\n\n";
  // Rounds 0, 5, 10 and 15 add a line of three and one of five numbers; those eight lines must not
  // count.
  for (int i = 0; i < 20; ++i) {
    file += num(i) + "," + num(100 + i) + ",5,37\n";
    if (i % 5 == 0) file += "1,2,3\n1,2,3,4,5\n";
  }
  const fs::path run = write("run.csv", file);
  EXPECT_EQ(load(run), 0);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(data::loadedRun.runLines, 20);
  EXPECT_EQ(data::loadedRun.columns[1][19], 119);
  EXPECT_EQ(QUELTfilename, run.string());
  EXPECT_EQ(text(MP::Filename), "run.csv");
  // q = 0.95 s / 0.5 s: the last time, 19 units, is grid step 36.1.
  EXPECT_EQ(QUELTdata.count, 37);
  EXPECT_EQ(QUELTdata.valid, 1);
  EXPECT_EQ(panel::maximumOf(panel::mainpanel, MP::FilterDelay), 36);
  EXPECT_EQ(buttonColor(MP::Load), G);
  EXPECT_EQ(buttonColor(MP::Filter), Y);

  // Nine data lines among lines one number short or long are not enough.
  std::string few;
  // Widths 3, 4 and 5 each occur nine times. In the tie between the two wrong widths the message
  // names 3, not 5.
  for (int i = 0; i < 9; ++i)
    few += num(i) + ",1,2,3\n" + num(i) + ",1,2\n1,2,3,4,5\n";
  EXPECT_EQ(load(write("few.csv", few)), -1);
  EXPECT_EQ(messages().back(),
            (Message{"Error", kInsufficient,
                     "few.csv: 9 lines hold 3 numbers; the column format expects 4"}));
  EXPECT_TRUE(everythingWiped());
}

// A file of another reader: the detail says what its lines hold and which profile reads that.
TEST_F(RunLoaderTest, AFileOfAnotherReaderNamesTheProfileThatReadsIt) {
  const std::string fiveColumns = "Well,Time A,A,Time B,B\n" + lines(20, [](int i) {
                                    return "1," + num(i) + ",5," + num(i) + ",6";
                                  });
  EXPECT_EQ(load(write("easyq.csv", fiveColumns)), -1);
  EXPECT_EQ(messages().back(),
            (Message{"Error", kInsufficient,
                     "easyq.csv: 20 lines hold 5 numbers; the column format expects 4 \xE2\x80\x94 "
                     "the EasyQ profile reads 5"}));
  // A negative file is matched against the profiles' negative files.
  useFormat("950,4|4:1,2,4,1,3,4,1,2,4,1,3,4");
  EXPECT_EQ(chooseNegative(write("neg.csv", fiveColumns)), 0);
  EXPECT_EQ(load(write("run.csv", fourColumns(20))), -1);
  EXPECT_EQ(messages().back().detail,
            "neg.csv: 20 lines hold 5 numbers; the column format expects 4 \xE2\x80\x94 the "
            "EasyQ w/DI (file) profile reads 5");
  // No profile reads 7 numbers: nothing is named.
  clearMessages();
  useFormat("950,4|0:1,2,4,1,3,4");
  EXPECT_EQ(load(write("seven.csv", lines(12, [](int i) { return num(i) + ",1,2,3,4,5,6"; }))), -1);
  EXPECT_EQ(messages().back().detail,
            "seven.csv: 12 lines hold 7 numbers; the column format expects 4");
}

// Runs the user loaded are offered again under File > Recent runs; a calibration's are not.
TEST_F(RunLoaderTest, ARunTheUserLoadedIsRememberedForRecentRuns) {
  const fs::path run = write("run.csv", fourColumns(20));
  ASSERT_EQ(load(run), 0);
  EXPECT_EQ(load(write("bad.csv", "1,2\n")), -1);
  // The failed load has emptied the path, and a calibration load takes it from here instead of
  // asking, so it is put back first.
  QUELTfilename = run.string();
  ASSERT_EQ(panel::callControlCallback(MP::Load, MP::AutoCal, panel::Event::Commit), 0);
  EXPECT_EQ(dialogs().loadedRuns(), std::vector<std::string>{run.string()});
}

TEST_F(RunLoaderTest, StopsAtTheCapacityWithOneWarning) {
  useFormat("950,4|0:1,2,4,1,3,4", 0); // index time: one grid step per line
  // Exactly 32000 lines already give the warning, since reaching the capacity is what counts, not
  // passing it; 31999 lines give none.
  for (int count : {32000, 40000}) {
    SCOPED_TRACE(count);
    clearMessages();
    EXPECT_EQ(load(write("big.csv", fourColumns(count))), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], (Message{"Warning", kTooManyRows,
                                      "big.csv: only the first 32000 data lines are read"}));
    EXPECT_EQ(data::loadedRun.runLines, 32000);
    EXPECT_EQ(QUELTdata.count, 32000);
    EXPECT_EQ(sample(0, 31999), 100 + 31999);
    EXPECT_EQ(sample(1, 31999), 200 + 2 * 31999);
  }
  clearMessages();
  EXPECT_EQ(load(write("almost.csv", fourColumns(31999))), 0);
  EXPECT_TRUE(messages().empty());
}

TEST_F(RunLoaderTest, ANegativeFileShortensTheRunToItsLength) {
  useFormat("950,4|4:1,2,4,1,3,4,1,2,4,1,3,4", 0);
  // A falling time beyond the lines used does not matter.
  std::string run = fourColumns(500);
  run += "3,4,5,6\n";
  const fs::path negative = write(
      "neg.csv",
      lines(400, [](int i) { return num(i) + "," + num(3000 + i) + "," + num(4000 - i) + ",38"; }));
  EXPECT_EQ(chooseNegative(negative), 0);
  EXPECT_EQ(load(write("run.csv", run)), 0);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(data::loadedRun.runLines, 501);
  EXPECT_EQ(data::loadedRun.negativeLines, 400);
  EXPECT_EQ(data::loadedRun.columns[5][399], 3399); // negative fields follow the run's four columns
  EXPECT_EQ(QUELTdata.count, 400);
  // Series 0 to 3 are A, B, NA and NB, and 4 to 7 their temperatures in the same order; hence 37.5
  // from the run at 4 and 38 from the negative file at 7.
  for (int i : {0, 17, 399}) {
    EXPECT_DOUBLE_EQ(sample(0, i), 100 + i);
    EXPECT_DOUBLE_EQ(sample(1, i), 200 + 2 * i);
    EXPECT_DOUBLE_EQ(sample(2, i), 3000 + i);
    EXPECT_DOUBLE_EQ(sample(3, i), 4000 - i);
    EXPECT_DOUBLE_EQ(sample(4, i), 37.5);
    EXPECT_DOUBLE_EQ(sample(7, i), 38);
  }
}

TEST_F(RunLoaderTest, EnabledTimeColumnsMustStrictlyIncrease) {
  // Column 5 is the time of channel B, which has no value column and so is disabled.
  useFormat("950,5|0:1,2,4,5,0,4");
  // The last field stays at 7 in every row. If the disabled channel's time were checked, even the
  // increasing case would fail.
  const auto file = [](double repeatAt4, double disabledTime) {
    return lines(20, [=](int i) {
      // Messages count readings from 1, so index 4 is reading 5, following a time of 3: a 3 there
      // repeats and a 2 falls.
      const double t = i == 4 ? repeatAt4 : i;
      return num(t) + ",1,2,3," + num(disabledTime);
    });
  };
  struct Case {
    const char* name;
    double timeAt4;
    int result;
  };
  for (const Case& c :
       {Case{"increasing", 4, 0}, Case{"repeated", 3, -1}, Case{"falling", 2, -1}}) {
    const std::string detail = "run.csv, column 1: the time of channel A does not rise at "
                               "reading 5: " +
                               std::to_string(static_cast<int>(c.timeAt4)) + " after 3";
    SCOPED_TRACE(c.name);
    clearMessages();
    EXPECT_EQ(load(write("run.csv", file(c.timeAt4, 7))), c.result);
    if (c.result == 0) {
      EXPECT_TRUE(messages().empty());
    } else {
      EXPECT_EQ(messages(), (std::vector<Message>{{"Error", kNotSequential, detail}}));
      EXPECT_TRUE(everythingWiped());
    }
  }
  // A channel read from the negative file is checked too.
  useFormat("950,4|4:1,2,4,0,0,0,1,2,4,0,0,0", 0);
  // Times run 0 to 11 and start again at 0, so reading 13 falls. The run has 20 lines, which
  // leaves all 15 negative lines in use. The check holds with index time too.
  EXPECT_EQ(chooseNegative(write("neg.csv", fourColumns(12) + fourColumns(3))), 0);
  EXPECT_EQ(load(write("run.csv", fourColumns(20))), -1);
  EXPECT_EQ(messages().back(),
            (Message{"Error", kNotSequential,
                     "neg.csv, column 1: the time of channel NA does not rise at reading 13: 0 "
                     "after 11"}));
}

TEST_F(RunLoaderTest, GridSpansTheLastTimeInIntegrationSteps) {
  useFormat("60000,4|0:1,2,4,1,3,4"); // time in minutes, 0.5 s integration: q = 120
  // A minute is 60000 ms and a step 500 ms, so one unit of file time spans 120 grid steps.
  EXPECT_DOUBLE_EQ(timeBase / intTime, 120);
  EXPECT_EQ(load(write("run.csv", fourColumns(21, 0.25))), 0);
  EXPECT_TRUE(messages().empty());
  // The last time is 20 * 0.25 = 5 minutes; 5 * 120 = 600 steps, and the sample at time 0 makes
  // 601.
  ASSERT_EQ(QUELTdata.count, 601);
  for (int i : {0, 1, 120, 600})
    EXPECT_DOUBLE_EQ(QUELTdata.at(0, i), i / 120.0);
  EXPECT_EQ(QUELTdata.at(0, 601), 0);
  EXPECT_EQ(panel::maximumOf(panel::mainpanel, MP::FilterDelay), 600);
  // At the file's own times the grid holds the file's values.
  EXPECT_DOUBLE_EQ(sample(0, 30), 101);
  EXPECT_DOUBLE_EQ(sample(1, 600), 240);

  // 300 minutes would need 36,001 samples.
  EXPECT_EQ(load(write("long.csv", fourColumns(21, 15))), 0);
  EXPECT_EQ(messages(),
            (std::vector<Message>{{"Warning", kTooMuchGrid,
                                   "the run lasts 300 minutes: 36001 samples of 500 ms would be "
                                   "needed; the data are cut at 266.658 minutes"}}));
  EXPECT_EQ(QUELTdata.count, 32000);
  EXPECT_DOUBLE_EQ(QUELTdata.at(0, 31999), 31999 * 0.5 / 60);
  EXPECT_EQ(panel::maximumOf(panel::mainpanel, MP::FilterDelay), 31999);
}

// The natural cubic spline through a column pair, evaluated independently of the loader.
double splineAt(int timeColumn, int valueColumn, int m, double x) {
  // m must be the number of rows in use: the end rows shape a natural spline everywhere, and
  // first() requires a length within the column.
  std::vector<double> y2(static_cast<std::size_t>(m));
  const auto t =
      std::span<const double>(data::loadedRun.columns[static_cast<std::size_t>(timeColumn)])
          .first(static_cast<std::size_t>(m));
  const auto y =
      std::span<const double>(data::loadedRun.columns[static_cast<std::size_t>(valueColumn)])
          .first(static_cast<std::size_t>(m));
  numeric::naturalSplineSecondDerivatives(t, y, y2);
  return numeric::splineValue(t, y, y2, x);
}

TEST_F(RunLoaderTest, ResamplesByNaturalSplineAndHoldsOutsideEachSpan) {
  // A runs from 2.5 to 5 minutes, B from 0 to 4 minutes; each with its own time column.
  useFormat("60000,6|0:1,2,3,4,5,6");
  const fs::path run = write("run.csv", lines(11, [](int i) {
                               const double ta = 2.5 + 0.25 * i, tb = 0.4 * i;
                               return num(ta) + "," + num(std::sin(ta) * 1000) + "," +
                                      num(30 + ta * ta) + "," + num(tb) + "," + num(std::exp(tb)) +
                                      "," + num(40 - tb);
                             }));
  ASSERT_EQ(load(run), 0);
  EXPECT_TRUE(messages().empty());
  ASSERT_EQ(QUELTdata.count, 601);
  constexpr double q = 120;
  for (int i = 0; i < 601; ++i) {
    SCOPED_TRACE(i);
    // A starts at 2.5 * 120 = 300 and B ends at 4 * 120 = 480. Clamping the index gives the held
    // value outside each span: step 10 of A is evaluated at step 300.
    const int ia = std::max(i, 300), ib = std::min(i, 480);
    EXPECT_NEAR_REL(sample(0, i), splineAt(0, 1, 11, ia / q), 1e-12);
    EXPECT_NEAR_REL(sample(4, i), splineAt(0, 2, 11, ia / q), 1e-12);
    EXPECT_NEAR_REL(sample(1, i), splineAt(3, 4, 11, ib / q), 1e-12);
    EXPECT_NEAR_REL(sample(5, i), splineAt(3, 5, 11, ib / q), 1e-12);
  }
  // Held samples are exactly equal, being one value repeated; steps 479 and 480 differ, so the
  // hold begins no sooner.
  EXPECT_EQ(sample(0, 0), sample(0, 300));
  EXPECT_EQ(sample(1, 600), sample(1, 480));
  EXPECT_NE(sample(1, 479), sample(1, 480));
  // A straight line stays a straight line.
  EXPECT_NEAR(sample(5, 240), 40 - 2.0, 1e-12);
  for (int k : {2, 3, 6, 7})
    EXPECT_EQ(sample(k, 300), 0) << k;
}

TEST_F(RunLoaderTest, ChannelWithoutAGridSampleInItsSpanTakesOneValue) {
  useFormat("950,6|0:1,2,3,4,5,6", 0);
  ASSERT_EQ(load(write("run.csv", lines(21,
                                        [](int i) {
                                          // B's times run from 3.05 to 3.85, between grid steps 3
                                          // and 4, so no grid sample falls inside. The spline,
                                          // carried on to step 4, gives the one value held over
                                          // the whole grid.
                                          const double tb = 3.05 + 0.04 * i;
                                          return num(i) + ",1,2," + num(tb) + "," +
                                                 num(tb * tb * tb) + ",3";
                                        }))),
            0);
  ASSERT_EQ(QUELTdata.count, 21);
  const double atFour = splineAt(3, 4, 21, 4.0);
  for (int i = 0; i < 21; ++i)
    EXPECT_DOUBLE_EQ(sample(1, i), atFour) << i;
}

TEST_F(RunLoaderTest, IndexTimeReproducesTheFileValues) {
  useFormat("950,4|0:1,2,4,1,3,4", 0, 2000);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-50, 50);
  std::vector<double> a(100);
  for (double& v : a)
    v = noise(random);
  ASSERT_EQ(load(write("run.csv", lines(100,
                                        [&](int i) {
                                          return num(i) + "," +
                                                 num(a[static_cast<std::size_t>(i)]) + ",0,37";
                                        }))),
            0);
  ASSERT_EQ(QUELTdata.count, 100);
  for (int i = 0; i < 100; ++i) {
    // Exact equality is meant: each grid step falls on a row, where the spline returns the row's
    // own value.
    EXPECT_EQ(sample(0, i), a[static_cast<std::size_t>(i)]) << i;
    // The grid time comes from the integration time, not from the 950 in the format: step 30 at 2
    // s each is 1 minute.
    EXPECT_DOUBLE_EQ(QUELTdata.at(0, i), i * 2.0 / 60);
  }
}

TEST_F(RunLoaderTest, NegativeFileStatesFollowTheButtonColour) {
  // Red: the format expects no negative file.
  EXPECT_EQ(buttonColor(MP::LoadNeg), R);
  EXPECT_EQ(press(MP::LoadNeg), 0);
  EXPECT_EQ(messages(), (std::vector<Message>{
                            {"Warning", "The current column format does not expect a negative "
                                        "data file"}}));
  EXPECT_TRUE(dialogs().requests().empty());

  // Yellow: a run load is refused before any dialog.
  useFormat("950,4|4:1,2,4,1,3,4,1,2,4,1,3,4", 0);
  EXPECT_EQ(buttonColor(MP::LoadNeg), Y);
  EXPECT_EQ(press(MP::Load), -1);
  EXPECT_EQ(messages(), (std::vector<Message>{
                            {"Error", "The current column format expects a negative data file"}}));
  EXPECT_TRUE(dialogs().requests().empty());
  EXPECT_EQ(press(MP::LoadNeg), 0); // cancelled
  EXPECT_EQ(buttonColor(MP::LoadNeg), Y);
  EXPECT_TRUE(NEGfilename.empty());

  // Green: chosen, not read yet.
  const fs::path negative = write("neg.csv", fourColumns(30));
  EXPECT_EQ(chooseNegative(negative), 0);
  ASSERT_EQ(dialogs().requests().size(), 2u);
  EXPECT_EQ(dialogs().requests()[1].title, "Load negative data");
  EXPECT_EQ(dialogs().requests()[1].pattern, "*.csv");
  EXPECT_EQ(buttonColor(MP::LoadNeg), G);
  EXPECT_EQ(NEGfilename, negative.string());
  EXPECT_EQ(text(MP::NegFilename), "neg.csv");

  // A series of runs against one negative file.
  EXPECT_EQ(load(write("run1.csv", fourColumns(20))), 0);
  EXPECT_EQ(load(write("run2.csv", fourColumns(25))), 0);
  EXPECT_EQ(NEGfilename, negative.string());
  EXPECT_EQ(buttonColor(MP::LoadNeg), G);
  EXPECT_EQ(text(MP::NegFilename), "neg.csv");
  EXPECT_EQ(text(MP::Filename), "run2.csv");
  // Still the one error from the refused load above; none of the good loads added a message.
  EXPECT_EQ(messages().size(), 1u);

  // A failed load forgets the negative file but leaves the button green.
  EXPECT_EQ(load(dir_ / "missing.csv"), -1);
  EXPECT_EQ(messages().back(), (Message{"Error", "QUELT file error",
                                        (dir_ / "missing.csv").string() + " does not exist"}));
  EXPECT_EQ(buttonColor(MP::LoadNeg), G);
  EXPECT_TRUE(NEGfilename.empty());
  // The button is still green, so the load starts and fails on the empty path instead of being
  // refused as it is when yellow.
  EXPECT_EQ(load(write("run3.csv", fourColumns(20))), -1);
  EXPECT_EQ(messages().back(), (Message{"Error", "Negative file error", "no file is chosen"}));
  EXPECT_TRUE(everythingWiped());
  EXPECT_EQ(chooseNegative(negative), 0);
  EXPECT_EQ(load(write("run3.csv", fourColumns(20))), 0);

  // A negative file with too few lines of its width.
  EXPECT_EQ(chooseNegative(write("short.csv", fourColumns(9))), 0);
  EXPECT_EQ(load(write("run4.csv", fourColumns(20))), -1);
  EXPECT_EQ(messages().back(),
            (Message{"Error", kInsufficient,
                     "short.csv: only 9 lines hold 4 numbers; at least 10 are needed"}));
}

TEST_F(RunLoaderTest, CancellingTheRunDialogChangesNothing) {
  const fs::path run = write("run.csv", fourColumns(50));
  ASSERT_EQ(load(run), 0);
  const double before = sample(0, 10);
  const int count = QUELTdata.count;
  clearMessages();
  EXPECT_EQ(press(MP::Load), 0); // the empty script cancels
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(QUELTfilename, run.string());
  EXPECT_EQ(text(MP::Filename), "run.csv");
  EXPECT_EQ(QUELTdata.count, count);
  EXPECT_EQ(QUELTdata.valid, 1);
  EXPECT_EQ(sample(0, 10), before);
  EXPECT_EQ(buttonColor(MP::Load), G);
  EXPECT_FALSE(panel::panel(panel::waitpanel).visible());
}

TEST_F(RunLoaderTest, AFailedLoadWipesEveryBlockAndBothPaths) {
  useFormat("950,4|4:1,2,4,1,3,4,1,2,4,1,3,4", 0);
  ASSERT_EQ(chooseNegative(write("neg.csv", fourColumns(20))), 0);
  ASSERT_EQ(load(write("run.csv", fourColumns(20))), 0);
  // These blocks are filled by hand as if later steps had run; without that, a wipe that missed
  // them would go unnoticed.
  for (ChannelBlock* b : {&filteredData, &croppedData, &compData}) {
    b->valid = 1;
    b->count = 20;
    b->at(1, 0) = 3;
  }
  EXPECT_EQ(load(write("bad.csv", "1,2,3,4\n")), -1);
  EXPECT_TRUE(everythingWiped());
  EXPECT_EQ(textColor(MP::Columns), G);
  EXPECT_EQ(buttonColor(MP::LoadNeg), G);
  EXPECT_EQ(buttonColor(MP::Load), Y);
  EXPECT_EQ(buttonColor(MP::Filter), R);
}

TEST_F(RunLoaderTest, RefusesAnInvalidFormatAndActsOnlyOnCommit) {
  EXPECT_EQ(commitText(MP::Columns, "950,4|0:0,0,0"), -1);
  clearMessages();
  for (int control : {MP::Load, MP::LoadNeg}) {
    EXPECT_EQ(press(control), -1);
    EXPECT_EQ(messages().back(),
              (Message{"Error", "Column format is not valid",
                       "the Columns box holds \"950,4|0:0,0,0\", which has not passed its check"}));
  }
  EXPECT_TRUE(dialogs().requests().empty());
  useFormat("950,4|0:1,2,4,1,3,4");
  // The callback is called directly to pass an event other than a commit; it must return 0 and
  // open no dialog.
  EXPECT_EQ(Load(0, MP::Load, panel::Event::ValueChanged, nullptr, 0, 0), 0);
  EXPECT_TRUE(dialogs().requests().empty());
  EXPECT_EQ(press(MP::Load), 0);
  ASSERT_EQ(dialogs().requests().size(), 1u);
  EXPECT_EQ(dialogs().requests()[0].kind, "open");
  EXPECT_EQ(dialogs().requests()[0].title, "Load QUELT data");
  EXPECT_EQ(dialogs().requests()[0].pattern, "*.csv");
}

// Records the panels shown and hidden while it lives.
struct PanelWatch {
  std::vector<std::pair<int, bool>> shown;
  PanelWatch() {
    // The hook keeps a pointer to this object, so the object must stay where it is; copying is
    // deleted and the destructor takes the hook away before the vector is gone.
    panel::setRuntimeHooks({[this](int panel, bool visible) { shown.emplace_back(panel, visible); },
                            nullptr, nullptr});
  }
  // The whole set of hooks is replaced by an empty one, so nothing else may rely on a hook set
  // while a watch lives.
  ~PanelWatch() { panel::setRuntimeHooks({}); }
  PanelWatch(const PanelWatch&) = delete;
  PanelWatch& operator=(const PanelWatch&) = delete;
};

TEST_F(RunLoaderTest, WaitPanelCoversADialogLoadButNotACalibrationLoad) {
  PanelWatch watch;
  auto& shown = watch.shown;
  const fs::path run = write("run.csv", fourColumns(20));
  EXPECT_EQ(load(run), 0);
  EXPECT_EQ(load(dir_ / "missing.csv"), -1);
  // One show and one hide for each load, the failed one included: the panel must not stay up on
  // the error path.
  const std::vector<std::pair<int, bool>> twice{{panel::waitpanel, true},
                                                {panel::waitpanel, false},
                                                {panel::waitpanel, true},
                                                {panel::waitpanel, false}};
  EXPECT_EQ(shown, twice);

  // The calibration runner puts the path in place itself.
  shown.clear();
  dialogs().clear();
  QUELTfilename = run.string();
  // AutoCal as the control skips the dialog and the wait panel; the path already in QUELTfilename
  // is loaded.
  EXPECT_EQ(Load(0, MP::AutoCal, panel::Event::Commit, nullptr, 0, 0), 0);
  EXPECT_EQ(QUELTdata.count, 37);
  EXPECT_EQ(text(MP::Filename), "run.csv");
  QUELTfilename = (dir_ / "missing.csv").string();
  EXPECT_EQ(Load(0, MP::AutoCal, panel::Event::Commit, nullptr, 0, 0), -1);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(dialogs().requests().empty());
}

// One file text with the return value and the full list of messages its load must give.
struct BadFile {
  std::string name;
  std::string text;
  int result;
  std::vector<Message> messages;
  int runLines = -1; // checked when not -1
};

TEST_F(RunLoaderTest, HostileFilesGetAMessageAndNeverLeakNonFiniteValues) {
  useFormat("950,4|0:1,2,4,1,3,4", 0);
  const std::string ten = fourColumns(10);
  std::string crlf = fourColumns(12);
  // The insertion moves the line feed to p + 1, so the search goes on at p + 2; from p + 1 it
  // would find the same one forever.
  for (std::size_t p = crlf.find('\n'); p != std::string::npos; p = crlf.find('\n', p + 2))
    crlf.insert(p, "\r");
  std::string crOnly = fourColumns(20);
  // Without line feeds the twenty rows are one line. Its fourth field reads "37.5", a carriage
  // return and "1", which is no number, so the width is 3.
  std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
  std::string binary(4096, '\0');
  std::mt19937 random(11);
  for (char& c : binary)
    c = static_cast<char>(random() & 0xFF);
  // A long line whose rest would be a data line if it were read as the next line, and one
  // whose first 255 characters are a data line.
  const std::string longJunk = "a" + std::string(9992, ' ') + "9,9,9,9\n";
  const std::string longData = "10,110,220,37.5" + std::string(9980, ' ') + "x\n";
  // Each value is finite, but neighbours differ by 2e308, beyond the largest double of about
  // 1.8e308, so the spline's differences overflow.
  const std::string alternating =
      lines(10, [](int i) { return num(i) + "," + (i % 2 ? "1e308" : "-1e308") + ",1,1"; });
  const Message insufficient{"Error", kInsufficient,
                             "bad.csv: only 0 lines hold 4 numbers; at least 10 are needed"};
  const Message tooLarge{"Error", "Data values are too large to interpolate", "bad.csv"};
  // In the non-finite case each added line breaks off before its fourth number, so ten rows
  // remain. In the header case no line starts with a number.
  const BadFile cases[] = {
      {"crlf", crlf, 0, {}, 12},
      {"byte-order mark", "\xEF\xBB\xBF" + ten, 0, {}, 10},
      {"long lines", ten + longJunk + longData, 0, {}, 11},
      {"non-finite fields",
       ten + "10,nan,1,1\n11,inf,1,1\n12,1e999,1,1\n13,0x10,1,1\n14,--5,1,1\n15,1,1,-inf\n",
       0,
       {},
       10},
      // Read as one line, cut at 255 characters: the numbers of its start.
      {"cr only",
       crOnly,
       -1,
       {{"Error", kInsufficient, "bad.csv: 1 line holds 3 numbers; the column format expects 4"}}},
      {"binary", binary, -1, {insufficient}},
      {"empty", "", -1, {insufficient}},
      {"header only", "time,A,B,temp\n", -1, {insufficient}},
      {"values too large", alternating, -1, {tooLarge}},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    clearMessages();
    EXPECT_EQ(load(write("bad.csv", c.text)), c.result);
    EXPECT_EQ(messages(), c.messages);
    if (c.runLines >= 0) {
      EXPECT_EQ(data::loadedRun.runLines, c.runLines);
    }
    if (c.result == 0) {
      for (int k = 0; k < 8; ++k)
        for (int i = 0; i < QUELTdata.count; ++i)
          ASSERT_TRUE(std::isfinite(sample(k, i))) << k << " " << i;
      EXPECT_EQ(sample(0, 9), 109);
      // The long data line, whose first 255 characters are read.
      if (c.name == "long lines") {
        EXPECT_EQ(data::loadedRun.columns[0][10], 10);
      }
    } else {
      EXPECT_TRUE(everythingWiped());
    }
  }
}

TEST_F(RunLoaderTest, ValuesBeforeANonNumberCount) {
  useFormat("950,2|0:1,2,0", 0);
  ASSERT_EQ(load(write("run.csv", lines(12,
                                        [](int i) {
                                          // Each line has two numbers before the first non-number.
                                          // The 5 after inf is never reached, so both kinds of
                                          // line have width 2.
                                          return num(i) + "," + num(i * 3) +
                                                 (i % 2 ? ",nan" : ",inf,5");
                                        }))),
            0);
  EXPECT_EQ(data::loadedRun.runLines, 12);
  EXPECT_EQ(sample(0, 11), 33);
}

TEST_F(RunLoaderTest, FilesThatCannotBeOpenedGiveAFileError) {
  const fs::path fifo = dir_ / "pipe.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder.csv");
  // The detail says why, naming the file.
  const std::pair<fs::path, std::string> cases[] = {
      {dir_ / "missing.csv", (dir_ / "missing.csv").string() + " does not exist"},
      {dir_ / "folder.csv", (dir_ / "folder.csv").string() + " is a folder, not a file"},
      {fifo, fifo.string() + " is not a regular file"},
      {fs::path(), "no file is chosen"},
  };
  for (const auto& [path, detail] : cases) {
    SCOPED_TRACE(path.string());
    clearMessages();
    // An empty path as answer is an error, unlike a cancelled dialog, which returns 0 and keeps
    // the data.
    EXPECT_EQ(load(path), -1);
    EXPECT_EQ(messages(), (std::vector<Message>{{"Error", "QUELT file error", detail}}));
    EXPECT_TRUE(everythingWiped());
  }
}

TEST_F(RunLoaderTest, AnUnreadableFileGivesAFileError) {
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  const fs::path locked = write("locked.csv", fourColumns(20));
  fs::permissions(locked, fs::perms::none);
  EXPECT_EQ(load(locked), -1);
  EXPECT_EQ(messages().back(), (Message{"Error", "QUELT file error",
                                        locked.string() + " cannot be read (no permission?)"}));
}

TEST_F(RunLoaderTest, SeriesSharingATimeColumnComeOutAsIfResampledAlone) {
  // Two time columns, each with two fluorescence columns and a temperature column that feeds
  // both temperature series of the pair; the second span starts later and ends earlier.
  useFormat("500,8|0:1,2,4,1,3,4,5,6,8,5,7,8", 1, 300);
  std::mt19937 random(9);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  ASSERT_EQ(load(write("run.csv", lines(60,
                                        [&](int i) {
                                          // Jitter of at most 0.3 keeps the times rising:
                                          // neighbours are at least 0.4 apart in the first column
                                          // and 0.9 - 0.6 = 0.3 in the second. The first time
                                          // starts at exactly 0.
                                          const double t1 = i + (i > 0 ? jitter(random) : 0.0);
                                          const double t2 = 3.2 + 0.9 * i + jitter(random);
                                          return num(t1) + "," + num(1000 + 50 * std::sin(t1)) +
                                                 "," + num(500 + jitter(random)) + "," +
                                                 num(37 + jitter(random)) + "," + num(t2) + "," +
                                                 num(800 - t2 * t2) + "," + num(jitter(random)) +
                                                 "," + num(60 + jitter(random));
                                        }))),
            0);
  EXPECT_TRUE(messages().empty());
  const int m = data::loadedRun.runLines;
  const int n = QUELTdata.count;
  ASSERT_EQ(m, 60);
  const double q = 500.0 / 300.0;
  // Columns of each series: A, B, NA, NB, then their temperatures.
  const std::array<int, 8> timeColumn{0, 0, 4, 4, 0, 0, 4, 4};
  const std::array<int, 8> valueColumn{1, 2, 5, 6, 3, 3, 7, 7};
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    // Expected values are built from the parsed columns, so neither the random draws nor the text
    // conversion enter the comparison.
    const auto t = rawColumn(timeColumn[static_cast<std::size_t>(k)], m);
    const auto y = rawColumn(valueColumn[static_cast<std::size_t>(k)], m);
    std::vector<double> y2(static_cast<std::size_t>(m));
    numeric::naturalSplineSecondDerivatives(t, y, y2);
    numeric::SequentialSpline spline(t, y, y2);
    // hold.a and hold.b are the grid steps between which the spline is evaluated. For the second
    // time column the span begins near 3.2 * 5 / 3 = 5.3 steps.
    const HoldRange hold = holdRange(t.front() * q, t.back() * q, n);
    ASSERT_GT(hold.b, hold.a + 50);
    double expected = 0;
    for (int i = 0; i < n; ++i) {
      // Up to hold.a the argument stays at hold.a, then it rises step by step, and past hold.b the
      // last result is kept. The argument never falls, as suits a spline object that is evaluated
      // in sequence.
      if (i <= hold.b) expected = spline(static_cast<double>(std::max(i, hold.a)) / q);
      // Bits are compared because == would take 0.0 and -0.0 as equal; sharing a time column must
      // not change even the last place.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(sample(k, i)), std::bit_cast<std::uint64_t>(expected))
          << i;
    }
  }
}

} // namespace
} // namespace quelt::importing
