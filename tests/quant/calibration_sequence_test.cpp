#include "headless_program.h"
#include "import/calibration_sequence.h"
#include "panel/colors.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "run_files.h"
#include "session/data_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::importing {
namespace {

namespace MP = panel::MainPanel;
namespace fs = std::filesystem;
using Message = panel::ScriptedDialogs::Message;
using quant::test::RunShape;
constexpr int R = panel::Color::Red, Y = panel::Color::Yellow, G = panel::Color::Green;
using Row = std::pair<double, double>; // concentration, ratio

// Channel B rises at 20 min in every run; channel A earlier the more template there is:
// onset = 22 min - 1.2 min × ln(concentration). The differential-peak search finds each onset
// counted from the start of the cropped run, where the temperature passes 40 °C (0.75 min), so
// the ratio follows the model exactly: gain = -1.2 / 19.25, offset = 21.25 / 19.25.
constexpr double kOnsetB = 20.0, kOnsetA1 = 22.0, kSlope = -1.2, kCropStart = 0.75;
constexpr double kGain = kSlope / (kOnsetB - kCropStart);
constexpr double kOffset = (kOnsetA1 - kCropStart) / (kOnsetB - kCropStart);

double onsetA(double concentration) {
  return kOnsetA1 + kSlope * std::log(concentration);
}
double ratioOf(double concentration) {
  return kGain * std::log(concentration) + kOffset;
}

class SequenceTest : public test::HeadlessProgramTest {
protected:
  void SetUp() override {
    HeadlessProgramTest::SetUp();
    // Differential peak (the default method) above the noise of the derivative.
    panel::setDouble(panel::mainpanel, MP::SearchVal, 20.0);
    clearMessages();
  }

  fs::path writeRun(const std::string& name, double concentration, double noise = 0.0,
                    unsigned seed = 1) {
    RunShape shape;
    shape.a.onsetMinutes = onsetA(concentration);
    shape.b.onsetMinutes = kOnsetB;
    shape.noise = noise;
    shape.seed = seed;
    quant::test::WriteRunFile(dir_ / name, shape);
    return dir_ / name;
  }
  fs::path writeSequence(const std::string& text, const std::string& name = "dilution.cal") {
    test::writeFile(dir_ / name, text);
    return dir_ / name;
  }
  int runSequence(const std::optional<std::string>& path) {
    dialogs().answer(path);
    return press(MP::AutoCal);
  }

  static Row row(int r) {
    return {panel::cellValue(panel::mainpanel, MP::CalibrationTable, 1, r),
            panel::cellValue(panel::mainpanel, MP::CalibrationTable, 2, r)};
  }
  static int rowColour(int r) {
    return panel::tableCell(panel::mainpanel, MP::CalibrationTable, 1, r).textBgColor;
  }
  static void setRow(int r, double concentration, double ratio) {
    panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 1, r, concentration);
    panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 2, r, ratio);
  }
  // Rows 1.. hold these concentrations with ratios near the model; the rest are empty.
  void expectRows(const std::vector<double>& concentrations, double tolerance = 2e-3) const {
    for (int r = 1; r <= 6; ++r) {
      SCOPED_TRACE(testing::Message() << "row " << r);
      if (r <= static_cast<int>(concentrations.size())) {
        const double c = concentrations[static_cast<std::size_t>(r - 1)];
        EXPECT_EQ(row(r).first, c);
        EXPECT_NEAR(row(r).second, ratioOf(c), tolerance);
        EXPECT_EQ(rowColour(r), G);
      } else {
        EXPECT_EQ(row(r), (Row{0.0, 0.0}));
        EXPECT_EQ(rowColour(r), Y);
      }
    }
  }

  test::TempDir dir_;
};

TEST(SequenceLine, IsANumberACommaAndOneWord) {
  struct Case {
    const char* line;
    std::optional<double> concentration;
    const char* name;
  };
  const Case cases[] = {
      {"10,run.csv", 10.0, "run.csv"},
      {"  1e3,\trun.csv  trailing words", 1000.0, "run.csv"},
      {"+2.5,run.csv\r", 2.5, "run.csv"},
      {"-1,run.csv", -1.0, "run.csv"}, // loads; the table marks the row invalid
      {".5,sub/run.csv", 0.5, "sub/run.csv"},
      {"10 ,run.csv", std::nullopt, ""}, // the comma must follow the number
      {"10,", std::nullopt, ""},
      {"10,  \r", std::nullopt, ""},
      {"Concentration,File", std::nullopt, ""},
      {"", std::nullopt, ""},
      {",run.csv", std::nullopt, ""},
      {"0x10,run.csv", std::nullopt, ""},
      {"+-1,run.csv", std::nullopt, ""},
      {"nan,run.csv", std::nullopt, ""}, // not a concentration the table could use
      {"inf,run.csv", std::nullopt, ""},
      {"1e999,run.csv", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto entry = parseSequenceLine(c.line);
    ASSERT_EQ(entry.has_value(), c.concentration.has_value());
    if (!entry) continue;
    EXPECT_EQ(entry->concentration, *c.concentration);
    EXPECT_EQ(entry->runName, c.name);
  }
  EXPECT_EQ(parseSequenceLine(std::string_view("5,run\0.csv", 10))->runName, "run");
}

TEST_F(SequenceTest, EightListedRunsFillSixRowsAndFitTheModel) {
  std::string sequence;
  const std::vector<double> concentrations{1, 10, 100, 1e3, 1e4, 1e5};
  for (std::size_t i = 0; i < 8; ++i) {
    const std::string name = "run" + std::to_string(i + 1) + ".csv";
    // Runs 7 and 8 do not exist: reading their lines would raise the loader's message.
    if (i < 6) writeRun(name, concentrations[i]);
    sequence += std::to_string(i < 6 ? concentrations[i] : 1e6) + "," + name + "\n";
  }
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 0);
  std::vector<std::pair<int, bool>> shown;
  panel::setRuntimeHooks(
      {[&](int panel, bool visible) { shown.emplace_back(panel, visible); }, nullptr, nullptr});

  EXPECT_EQ(runSequence(writeSequence(sequence).string()), 0);
  panel::setRuntimeHooks({});

  EXPECT_TRUE(messages().empty());
  expectRows(concentrations);
  EXPECT_EQ(intValue(MP::AutoAnalysis), 1) << "stays on";
  EXPECT_EQ(text(MP::CalFilename), "dilution.cal");
  EXPECT_EQ(text(MP::Filename), "run6.csv") << "the last run stays loaded";
  EXPECT_EQ(session::QUELTfilename, (dir_ / "run6.csv").string());
  EXPECT_EQ(buttonColor(MP::Search), panel::Color::Green);
  EXPECT_NEAR(value(MP::ModelGain), kGain, 0.005 * std::abs(kGain));
  EXPECT_NEAR(value(MP::ModelOffset), kOffset, 1e-3);
  EXPECT_GT(value(MP::ModelRsq), 0.999);
  // The wait panel goes up once and comes down once, at the end.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown.front(), std::make_pair(panel::waitpanel, true));
  EXPECT_EQ(shown.back(), std::make_pair(panel::waitpanel, false));
}

TEST_F(SequenceTest, LinesThatAreNotRunsAreSkipped) {
  writeRun("low.csv", 10);
  writeRun("mid.csv", 100);
  writeRun("high.csv", 1000);
  const std::string text = "Concentration,Run file\r\n"
                           "\r\n"
                           "10,low.csv\r\n"
                           "   \n"
                           "100 ,mid.csv\n" // no run: the comma must follow the number
                           "# 5,high.csv\n"
                           "100,mid.csv\n"
                           "7,\n"
                           "1000,high.csv";
  EXPECT_EQ(runSequence(writeSequence(text).string()), 0);
  EXPECT_TRUE(messages().empty());
  expectRows({10, 100, 1000});
}

TEST_F(SequenceTest, RunsAreFoundBesideTheSequenceWhereverTheProgramRuns) {
  writeRun("a.csv", 1);
  writeRun("b.csv", 100);
  writeRun("c.csv", 1e4);
  const fs::path sequence = writeSequence("1,a.csv\n100,b.csv\n1e4,c.csv\n");
  test::TempDir elsewhere;
  test::ScopedWorkingDirectory cwd(elsewhere.path());
  // A run file of the same name in the working directory must not be taken instead.
  test::writeFile(elsewhere / "a.csv", "not a run\n");

  EXPECT_EQ(runSequence(sequence.string()), 0);
  EXPECT_TRUE(messages().empty());
  expectRows({1, 100, 1e4});
}

TEST_F(SequenceTest, AMissingRunStopsTheSequenceAndTheRestIsFitted) {
  writeRun("a.csv", 1);
  writeRun("b.csv", 100);
  writeRun("c.csv", 1e4);
  writeRun("e.csv", 10);
  fs::create_directory(dir_ / "folder.csv");
  // A name that exists only as an absolute path is still taken beside the sequence file.
  const std::string absolute = "5," + (dir_ / "e.csv").string();
  const std::pair<std::string, std::string> cases[] = {
      {"5,d.csv", (dir_ / "d.csv").string() + " does not exist"},
      {"5,folder.csv", (dir_ / "folder.csv").string() + " is a folder, not a file"},
      {absolute, dir_.path().string() + "/" + (dir_ / "e.csv").string() + " does not exist"},
  };
  for (const auto& [missing, detail] : cases) {
    SCOPED_TRACE(missing);
    clearMessages();
    panel::setDouble(panel::mainpanel, MP::ModelGain, -0.001);
    EXPECT_EQ(
        runSequence(
            writeSequence("1,a.csv\n100,b.csv\n1e4,c.csv\n" + missing + "\n10,e.csv\n").string()),
        0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], (Message{"Error", "QUELT file error", detail}));
    expectRows({1, 100, 1e4});
    EXPECT_NEAR(value(MP::ModelGain), kGain, 0.02 * std::abs(kGain));
    EXPECT_EQ(session::decimData.valid, 0) << "the failed load wiped the stages";
    EXPECT_FALSE(panel::panel(panel::waitpanel).visible());
  }
}

TEST_F(SequenceTest, ALongLineIsCutAt255Characters) {
  // The name fills the line up to its 255th character; what follows on the same line would be
  // a run of its own if it were read as a line.
  const std::string name(252, 'r');
  writeRun(name, 100);
  writeRun("b.csv", 1);
  writeRun("c.csv", 1e4);
  const std::string longLine = "1," + name + " 5,missing.csv";
  EXPECT_EQ(runSequence(writeSequence(longLine + "\n1,b.csv\n1e4,c.csv\n").string()), 0);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(row(1).first, 1.0);
  EXPECT_NEAR(row(1).second, ratioOf(100), 2e-3);
  EXPECT_EQ(row(3).first, 1e4);
}

TEST_F(SequenceTest, AFormatThatExpectsANegativeFileStopsAtTheFirstRun) {
  writeRun("a.csv", 1);
  panel::setRingIndex(panel::mainpanel, MP::ParserDefaults, 4); // "MQ741 w/DI (file)"
  press(MP::ParserDefaults);
  ASSERT_EQ(buttonColor(MP::LoadNeg), Y);
  setRow(1, 3.0, 0.9);
  clearMessages();
  EXPECT_EQ(runSequence(writeSequence("1,a.csv\n1,a.csv\n1,a.csv\n").string()), 0);
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[0],
            (Message{"Error", "The current column format expects a negative data file"}));
  EXPECT_EQ(messages()[1],
            (Message{"Error", "At least 3 cal values are required to generate a model"}));
  expectRows({});
}

TEST_F(SequenceTest, ARunWithoutChannelBGivesNoRatio) {
  writeRun("a.csv", 1);
  writeRun("b.csv", 100);
  panel::setRingIndex(panel::mainpanel, MP::ParserDefaults, 5); // "MQ741 (1 reagent)"
  press(MP::ParserDefaults);
  clearMessages();
  EXPECT_EQ(runSequence(writeSequence("1,a.csv\n100,b.csv\n").string()), 0);
  EXPECT_EQ(row(1), (Row{1.0, 0.0}));
  EXPECT_EQ(row(2), (Row{100.0, 0.0}));
  EXPECT_EQ(rowColour(1), R);
  EXPECT_EQ(rowColour(2), R);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "At least 3 cal values are required to generate a model");
}

TEST_F(SequenceTest, CancellingOrAnUnreadableFileChangesNothing) {
  setRow(1, 3.0, 0.9);
  panel::setString(panel::mainpanel, MP::CalFilename, "before.cal");
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 0);
  fs::create_directory(dir_ / "folder.cal");
  ASSERT_EQ(mkfifo((dir_ / "pipe.cal").c_str(), 0600), 0); // reading it would wait for ever

  EXPECT_EQ(runSequence(std::nullopt), 0);
  EXPECT_TRUE(messages().empty());
  for (const auto& [unreadable, why] : {std::pair{dir_ / "missing.cal", " does not exist"},
                                        std::pair{dir_ / "folder.cal", " is a folder, not a file"},
                                        std::pair{dir_ / "pipe.cal", " is not a regular file"}}) {
    clearMessages();
    EXPECT_EQ(runSequence(unreadable.string()), -1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], (Message{"Error", "File error", unreadable.string() + why}));
  }
  EXPECT_EQ(row(1), (Row{3.0, 0.9}));
  EXPECT_EQ(text(MP::CalFilename), "before.cal");
  EXPECT_EQ(intValue(MP::AutoAnalysis), 0);
  EXPECT_FALSE(panel::panel(panel::waitpanel).visible());
  const auto& requests = dialogs().requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].title, "Load calibration sequence");
  EXPECT_EQ(requests[0].pattern, "*.cal");
}

TEST_F(SequenceTest, ADilutionSeriesRecoversTheModelThatMadeIt) {
  // Six runs with reader noise (20 counts on a rise of 20000), then a further sample of known
  // concentration. The noise moves each TTP by a few hundredths of a minute, each ratio by up to
  // about 0.003 and so the estimate by a few per cent.
  const std::vector<double> concentrations{1, 10, 100, 1e3, 1e4, 1e5};
  std::string sequence;
  for (std::size_t i = 0; i < concentrations.size(); ++i) {
    const std::string name = "std" + std::to_string(i) + ".csv";
    writeRun(name, concentrations[i], 20.0, static_cast<unsigned>(i + 7));
    sequence += std::to_string(concentrations[i]) + "," + name + "\n";
  }
  EXPECT_EQ(runSequence(writeSequence(sequence).string()), 0);
  EXPECT_TRUE(messages().empty());
  EXPECT_NEAR(value(MP::ModelGain), kGain, 0.01 * std::abs(kGain));
  EXPECT_NEAR(value(MP::ModelOffset), kOffset, 0.005);
  EXPECT_GT(value(MP::ModelRsq), 0.999);

  dialogs().answer(writeRun("sample.csv", 300, 20.0, 99).string());
  EXPECT_EQ(press(MP::Load), 0);
  EXPECT_EQ(textColor(MP::TTPratio), G);
  press(MP::Estimate);
  EXPECT_NEAR(value(MP::Concentration), 300.0, 0.05 * 300.0);
}

} // namespace
} // namespace quelt::importing
