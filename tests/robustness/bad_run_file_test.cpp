// Run files that are truncated, binary, enormous, too wide, non-finite, out of time order, with
// CR-only line ends, missing or unreadable: each gets its message, a failed load wipes the
// stages as the loader's failure exit does and changes nothing else, and no file is written.

#include "bad_input_fixture.h"
#include "panel/colors.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::test {
namespace {

namespace fs = std::filesystem;
namespace MP = panel::MainPanel;

const Message kFileError{"Error", "QUELT file error"};
const Message kInsufficient{"Error", "Insufficient data (<10) or wrong number of columns"};
const Message kNotSequential{"Error", "Time data indeces are not sequential and unique"};
const Message kTooLarge{"Error", "Data values are too large to interpolate"};
const Message kTooManyRows{"Warning",
                           "The data file has too many rows(>=32000), it may be truncated"};
const Message kTooMuchGrid{
    "Warning", "Data interpolation will generate too much data (>32000). Data will be truncated"};

struct RunCase {
  std::string file;
  int result;        // of Load; the command line exits 0 for 0 and 1 for -1
  Messages messages; // the loader's; a load that succeeds may add the stages' after them
};

class BadRunFileTest : public BadInputTest {
protected:
  void SetUp() override {
    BadInputTest::SetUp();
    // The large ones are made here rather than kept in the source tree.
    std::string enormous;
    while (enormous.size() < (16u << 20))
      enormous += "1234567890,";
    writeFile(*this / "enormous_line.csv", enormous);
    std::string wide;
    for (int line = 0; line < 20; ++line) {
      wide += std::to_string(line * 20);
      for (int column = 1; column < 30000; ++column)
        wide += ",1";
      wide += "\n";
    }
    writeFile(*this / "thirty_thousand_columns.csv", wide);
    std::string junkBetween;
    for (int block = 0; block < 10; ++block)
      junkBetween += goodRunLines(3, 3 * block) + std::string(200000, 'x') + ",1,2,3\n";
    writeFile(*this / "long_lines_between.csv", junkBetween);
    writeFile(*this / "forty_thousand_rows.csv", goodRunLines(40000));
    // Finite, read and interpolated, but a later stage would overflow: the filter turned a
    // channel of 1.7e308 into NaN, averaging values near 8e307 gave infinity.
    writeFile(*this / "largest_double.csv", runWithChannelA("1.7e308"));
    writeFile(*this / "near_overflow.csv", runWithChannelA("8e307"));
    writeFile(*this / "just_beyond_the_limit.csv", runWithChannelA("-1.001e250"));
    writeFile(*this / "within_the_limit.csv", runWithChannelA("-9.99e249"));
    fs::create_directory(*this / "a_folder.csv");
    ASSERT_EQ(::mkfifo((*this / "a_pipe.csv").c_str(), 0600), 0);
  }

  const std::vector<RunCase> cases_{
      {"truncated_run.csv", -1, {kInsufficient}},
      {"binary_run.csv", -1, {kInsufficient}},
      {"non_finite_run.csv", -1, {kInsufficient}},
      {"non_monotonic_time.csv", -1, {kNotSequential}},
      {"duplicated_time.csv", -1, {kNotSequential}},
      {"cr_only_run.csv", -1, {kInsufficient}},
      {"empty_run.csv", -1, {kInsufficient}},
      {"header_only_run.csv", -1, {kInsufficient}},
      {"values_too_large.csv", -1, {kTooLarge}},
      {"enormous_line.csv", -1, {kInsufficient}},
      {"thirty_thousand_columns.csv", -1, {kInsufficient}},
      {"no_such_run.csv", -1, {kFileError}},
      {"a_folder.csv", -1, {kFileError}},
      {"a_pipe.csv", -1, {kFileError}},
      {"long_lines_between.csv", 0, {}},
      {"forty_thousand_rows.csv", 0, {kTooManyRows, kTooMuchGrid}},
      {"largest_double.csv", -1, {kTooLarge}},
      {"near_overflow.csv", -1, {kTooLarge}},
      {"just_beyond_the_limit.csv", -1, {kTooLarge}},
      {"within_the_limit.csv", 0, {}},
  };

  // The good run's lines with channel A held at one value.
  static std::string runWithChannelA(const std::string& value) {
    std::string text;
    for (int i = 0; i < 200; ++i)
      text += std::to_string(i * 20) + "," + value + "," + std::to_string(9000 + i) + ",45\n";
    return text;
  }
};

bool startsWith(const Messages& shown, const Messages& expected) {
  return shown.size() >= expected.size() &&
         std::equal(expected.begin(), expected.end(), shown.begin());
}

bool loadedRunIsFinite() {
  for (int k = 0; k < data::kSeries; ++k)
    for (int i = 0; i < session::QUELTdata.count; ++i)
      if (!std::isfinite(session::QUELTdata.at(k + 1, i))) return false;
  return session::QUELTdata.count > 0;
}

TEST_F(BadRunFileTest, WindowShowsTheMessageAndKeepsEverythingButTheStages) {
  const FolderContents files = contentsOf(folder());
  const std::string settings = currentSettingsText();
  for (const RunCase& c : cases_) {
    SCOPED_TRACE(c.file);
    startFromAGoodRun();
    EXPECT_EQ(loadRun(*this / c.file), c.result);
    EXPECT_FALSE(panel::panel(panel::waitpanel).visible());
    if (c.result == 0) {
      EXPECT_TRUE(startsWith(withoutDetails(messages()), c.messages)) << messages().size();
      EXPECT_EQ(session::QUELTdata.valid, 1);
      EXPECT_TRUE(loadedRunIsFinite());
    } else {
      EXPECT_EQ(withoutDetails(messages()), c.messages);
      // The second line names the file the message is about.
      for (const Message& m : messages())
        EXPECT_NE(m.detail.find(fs::path(c.file).filename().string()), std::string::npos)
            << m.detail;
      EXPECT_TRUE(everyStageBlockWiped());
      // (A run that loads may move control limits, as cropping does with DecimationRes.)
      EXPECT_EQ(currentSettingsText(), settings);
    }
    EXPECT_EQ(textColor(MP::Columns), panel::Color::Green);
    EXPECT_EQ(buttonColor(MP::LoadNeg), panel::Color::Red);
  }
  EXPECT_EQ(contentsOf(folder()), files);
}

TEST_F(BadRunFileTest, CommandLineExitsOneWithTheMessageAndWritesNothing) {
  const FolderContents files = contentsOf(folder());
  for (const RunCase& c : cases_) {
    SCOPED_TRACE(c.file);
    const TimedRun run = program({"analyze", "--json", "--export", "out", c.file});
    EXPECT_EQ(run.status, c.result == 0 ? 0 : 1) << run.err;
    EXPECT_NE(run.out.find(c.result == 0 ? "\"ok\": true" : "\"ok\": false"), std::string::npos)
        << run.out;
    for (const Message& m : c.messages)
      EXPECT_NE(run.out.find("\"text\": \"" + m.text + "\""), std::string::npos) << run.out;
    const fs::path exported = *this / "out" / fs::path(c.file).stem();
    EXPECT_EQ(fs::exists(exported / "QUELT.csv"), c.result == 0);
    fs::remove_all(*this / "out");
    // Without --json the message goes to standard error, for people.
    if (c.result != 0) {
      const TimedRun plain = program({"analyze", c.file});
      EXPECT_EQ(plain.status, 1);
      EXPECT_NE(plain.err.find(c.messages.front().text), std::string::npos) << plain.err;
    }
  }
  EXPECT_EQ(contentsOf(folder()), files);
}

} // namespace
} // namespace quelt::test
