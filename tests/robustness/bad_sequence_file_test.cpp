// Calibration sequence files that name folders, missing, bad or their own files, hold binary
// or non-finite text, CR-only line ends or an enormous line, or cannot be opened at all: each
// run that cannot be loaded stops the sequence with the loader's message, the model reports
// what it cannot fit, the command line exits 1, and settings saved before stay byte for byte.

#include "bad_input_fixture.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::test {
namespace {

namespace fs = std::filesystem;
namespace MP = panel::MainPanel;

const Message kFileError{"Error", "File error"};
const Message kRunFileError{"Error", "QUELT file error"};
const Message kInsufficient{"Error", "Insufficient data (<10) or wrong number of columns"};
const Message kNotSequential{"Error", "Time data indeces are not sequential and unique"};
const Message kTooFewPoints{"Error", "At least 3 cal values are required to generate a model"};

struct SequenceCase {
  std::string file;
  int result;                         // of AutoCal
  std::vector<double> concentrations; // of the rows filled, in order
  Messages messages;
};

class BadSequenceFileTest : public BadInputTest {
protected:
  void SetUp() override {
    BadInputTest::SetUp();
    writeFile(*this / "enormous_line.cal", std::string(4u << 20, 'x') +
                                               "\n10,dil_1e1.csv\n100,dil_1e2.csv\n"
                                               "1000,dil_1e3.csv\n");
    fs::create_directory(*this / "a_folder.cal");
    ASSERT_EQ(::mkfifo((*this / "a_pipe.cal").c_str(), 0600), 0);
  }

  const std::vector<SequenceCase> cases_{
      {"names_folder.cal", 0, {}, {kRunFileError, kTooFewPoints}},
      {"names_missing_run.cal", 0, {10, 100}, {kRunFileError, kTooFewPoints}},
      {"names_itself.cal", 0, {}, {kInsufficient, kTooFewPoints}},
      {"names_bad_run.cal", 0, {10}, {kNotSequential, kTooFewPoints}},
      {"cr_only.cal", 0, {10}, {kTooFewPoints}},
      {"non_finite.cal", 0, {}, {kTooFewPoints}},
      {"binary.cal", 0, {}, {kTooFewPoints}},
      {"no_such_sequence.cal", -1, {}, {kFileError}},
      {"a_folder.cal", -1, {}, {kFileError}},
      {"a_pipe.cal", -1, {}, {kFileError}},
  };
};

TEST_F(BadSequenceFileTest, WindowStopsAtTheFirstBadRunAndKeepsTheRowsBeforeIt) {
  const FolderContents files = contentsOf(folder());
  for (const SequenceCase& c : cases_) {
    SCOPED_TRACE(c.file);
    startFromAGoodRun();
    const std::string settings = currentSettingsText();
    EXPECT_EQ(runSequence(*this / c.file), c.result);
    EXPECT_EQ(withoutDetails(messages()), c.messages);
    EXPECT_FALSE(panel::panel(panel::waitpanel).visible());
    if (c.result != 0) {
      // Nothing happened: the run, the table and the settings are as they were.
      EXPECT_TRUE(goodRunStillLoaded());
      EXPECT_EQ(currentSettingsText(), settings);
      continue;
    }
    for (int row = 1; row <= 6; ++row) {
      const bool filled = row <= static_cast<int>(c.concentrations.size());
      EXPECT_EQ(panel::cellValue(panel::mainpanel, MP::CalibrationTable, 1, row),
                filled ? c.concentrations[static_cast<std::size_t>(row - 1)] : 0.0)
          << row;
      EXPECT_EQ(panel::cellValue(panel::mainpanel, MP::CalibrationTable, 2, row) != 0.0, filled)
          << row;
    }
  }
  EXPECT_EQ(contentsOf(folder()), files);
}

TEST_F(BadSequenceFileTest, EnormousLineIsPassedOverAndTheRestCalibrates) {
  EXPECT_EQ(runSequence(*this / "enormous_line.cal"), 0);
  EXPECT_EQ(messages(), Messages{});
  EXPECT_EQ(panel::cellValue(panel::mainpanel, MP::CalibrationTable, 1, 3), 1000.0);
  const TimedRun run = program({"calibrate", "--json", "enormous_line.cal"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"ok\": true"), std::string::npos) << run.out;
}

TEST_F(BadSequenceFileTest, CommandLineExitsOneAndLeavesSavedSettingsAlone) {
  const FolderContents files = contentsOf(folder());
  for (const SequenceCase& c : cases_) {
    SCOPED_TRACE(c.file);
    const TimedRun run =
        program({"calibrate", "--json", "--save-settings", kSavedSettings, c.file});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("\"ok\": false"), std::string::npos) << run.out;
    for (const Message& m : c.messages)
      EXPECT_NE(run.out.find("\"text\": \"" + m.text + "\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Settings not saved: no calibration model was fitted"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(readFile(*this / kSavedSettings), files.at(kSavedSettings));
  }
  EXPECT_EQ(contentsOf(folder()), files);
}

} // namespace
} // namespace quelt::test
