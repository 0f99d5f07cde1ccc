/*
 * Runs the command line's analyze, calibrate and settings commands on the example runs and checks
 * exit status, JSON lines, messages and written files. Most tests pass arguments and a temporary
 * working directory to runQuelt, then pick fields out of the one JSON line printed per run. Files
 * written by one command can feed the next, as when calibrate saves the settings that analyze then
 * loads. The last test drives the window's controls as well and demands the same numbers from
 * both.
 */
#include "headless_program.h"
#include "json_fields.h"
#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "run_program.h"
#include "session/data_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::test {
namespace {

namespace fs = std::filesystem;
namespace MP = panel::MainPanel;

std::string example(const std::string& name) {
  return sourcePath("examples/" + name).string();
}

// Each test gets its own directory, so relative file names such as mine.ini resolve there and no
// saved settings leak in from another test.
class CommandLineAnalyze : public ::testing::Test {
protected:
  TempDir dir; // working directory without a default.ini
};

// The run's times moved later by `seconds`.
std::string shiftedRun(const std::string& run, int seconds) {
  // The header line is copied as it stands. Every later line must begin with a number and hold a
  // comma, or stoi or substr throws. With 280 seconds, "10,5,6,7" becomes "290,5,6,7"; stoi reads
  // whole seconds only.
  std::istringstream in(readFile(run));
  std::string text, line;
  std::getline(in, line);
  text = line + "\n";
  while (std::getline(in, line)) {
    const std::size_t comma = line.find(',');
    text += std::to_string(std::stoi(line.substr(0, comma)) + seconds) + line.substr(comma) + "\n";
  }
  return text;
}

// A time column that starts after Norm Time (5 min by default) is flagged on each channel; one
// that starts before it is not.
TEST_F(CommandLineAnalyze, ARunWhoseTimeStartsLateIsFlagged) {
  // 280 and 320 lie on either side of the default Norm Time of 300 s, so the limit is pinned to
  // within 20 s each way.
  const struct {
    int seconds;
    bool flagged;
  } cases[] = {{0, false}, {280, false}, {320, true}, {60000, true}};
  for (const auto& c : cases) {
    const fs::path run = dir / ("shifted" + std::to_string(c.seconds) + ".csv");
    writeFile(run, shiftedRun(example("mq741_run.csv"), c.seconds));
    const ProgramRun analysed = runQuelt({"analyze", "--json", run.string()}, dir.path());
    // at(0) throws when the program printed nothing, which fails the test instead of reading past
    // the end.
    const std::string r = lines(analysed.out).at(0);
    for (const char* key : {"flags_a", "flags_b"})
      EXPECT_EQ(jsonField(r, key)->find("time-not-from-zero") != std::string::npos, c.flagged)
          << c.seconds << " s: " << r;
  }
}

TEST_F(CommandLineAnalyze, AGoodRunReportsItsTtpsRatioAndEstimate) {
  const ProgramRun run = runQuelt({"analyze", "--json", example("mq741_run.csv")}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto out = lines(run.out);
  ASSERT_EQ(out.size(), 1u);
  const std::string& r = out[0];
  // jsonField hands back the raw JSON text, so a string is compared with its quotes and a number
  // or list as it was printed.
  EXPECT_EQ(jsonField(r, "file"), "\"" + example("mq741_run.csv") + "\"");
  EXPECT_EQ(jsonField(r, "ok"), "true");
  // 80 minutes are 4800 s, or about 9600 samples at 0.5 s; the bound leaves room for a somewhat
  // shorter run.
  EXPECT_GT(jsonDouble(r, "samples"), 9000); // 80 minutes at 0.5 s
  EXPECT_EQ(jsonField(r, "found_a"), "true");
  EXPECT_EQ(jsonField(r, "found_b"), "true");
  EXPECT_EQ(jsonField(r, "found_ratio"), "true");
  // What the generator put into the run (examples/expected.csv).
  EXPECT_NEAR(jsonDouble(r, "ttp_a"), 19.329, 0.1);
  EXPECT_NEAR(jsonDouble(r, "ttp_b"), 24.522, 0.1);
  // The ratio is A over B, here about 19.33 / 24.52 = 0.788. The tight tolerance holds only if the
  // numbers are printed with enough digits to be read back exactly.
  EXPECT_NEAR_REL(jsonDouble(r, "ratio"), jsonDouble(r, "ttp_a") / jsonDouble(r, "ttp_b"), 1e-15);
  // The default model (gain -0.001, offset 0) turns any ratio into a huge concentration.
  EXPECT_TRUE(jsonField(r, "concentration").has_value());
  EXPECT_EQ(jsonField(r, "messages"), "[]");
  EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST_F(CommandLineAnalyze, AFailedRunExitsOneAndLaterRunsStillRun) {
  // One header and one data row: the row has the four numbers the default format needs, but a
  // single line is far below the minimum of ten.
  writeFile(dir / "short.csv", "Time,A,B,Temp\n1,2,3,4\n");
  const ProgramRun run =
      runQuelt({"analyze", "--json", (dir / "missing.csv").string(), (dir / "short.csv").string(),
                example("easyq_run.csv"), example("mq741_run.csv")},
               dir.path());
  // One failed run is enough for status 1, even though the last run succeeds.
  EXPECT_EQ(run.status, 1);
  const auto out = lines(run.out);
  // Failed runs get a line too, in the order of the arguments, so out[i] belongs to the i-th file.
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(jsonField(out[0], "ok"), "false");
  // Each message carries its detail line, the same as the window's second line.
  EXPECT_EQ(jsonField(out[0], "messages"),
            "[{\"title\": \"Error\", \"text\": \"QUELT file error\", \"detail\": \"" +
                (dir / "missing.csv").string() + " does not exist\"}]");
  // After a failed load the sample count is 0 but the results are null, so a script can't mistake
  // a missing TTP for a TTP of zero.
  EXPECT_EQ(jsonField(out[0], "samples"), "0");
  EXPECT_EQ(jsonField(out[0], "ttp_a"), "null");
  EXPECT_EQ(jsonField(out[0], "ratio"), "null");
  EXPECT_EQ(jsonField(out[0], "concentration"), "null");
  EXPECT_EQ(jsonField(out[1], "messages"),
            "[{\"title\": \"Error\", \"text\": \"Insufficient data (<10) or wrong number of "
            "columns\", \"detail\": \"short.csv: only 1 line holds 4 numbers; at least 10 are "
            "needed\"}]");
  // The EasyQ run has five columns: under the default four-column format no line counts, and
  // the message says which profile reads it.
  EXPECT_EQ(jsonField(out[2], "ok"), "false");
  EXPECT_NE(out[2].find("the EasyQ profile reads 5"), std::string::npos) << out[2];
  // The good run comes last on purpose of the check: three failures before it must leave nothing
  // behind that spoils its result.
  EXPECT_EQ(jsonField(out[3], "ok"), "true");
  EXPECT_EQ(jsonField(out[3], "found_ratio"), "true");
}

TEST_F(CommandLineAnalyze, WithoutJsonTheDetailFollowsTheMessageOnStandardError) {
  const ProgramRun run = runQuelt({"analyze", (dir / "missing.csv").string()}, dir.path());
  EXPECT_EQ(run.status, 1);
  // The three escaped bytes are a dash in UTF-8. The line reads file name, title, text, dash,
  // detail, and ends with a newline.
  EXPECT_NE(run.err.find("missing.csv: Error: QUELT file error \xE2\x80\x94 " +
                         (dir / "missing.csv").string() + " does not exist\n"),
            std::string::npos)
      << run.err;
}

TEST_F(CommandLineAnalyze, SeveralLayoutsThroughSettingsSetsAndANegativeFile) {
  struct Case {
    std::vector<std::string> args;
    double ttpA, ttpB;
  };
  // The layout comes from a settings file, a Columns string, a named profile, and a Columns string
  // with a separate negative file. The run's file is the last argument in each case, which the
  // trace below relies on.
  const Case cases[] = {
      {{"--settings", example("settings/easyq.ini"), example("easyq_run.csv")}, 31.613, 24.980},
      {{"--set", "Columns=60000,9|0:2,3,0,4,5,0,6,7,0,8,9,0", example("easyq_with_negatives.csv")},
       21.554,
       25.173},
      {{"--set", "ParserDefaults=MQ741 w/DI", example("mq741_with_negatives.csv")}, 29.351, 24.424},
      {{"--set", "Columns=950,4|4:1,2,4,1,3,4,1,2,4,1,3,4", "--negative",
        example("mq741_negative.csv"), example("mq741_run_for_negfile.csv")},
       23.078,
       24.458},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"analyze", "--json"};
    // The case's arguments follow the command and --json, so every case is read back through the
    // same JSON fields.
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = runQuelt(args, dir.path());
    SCOPED_TRACE(c.args.back());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const auto out = lines(run.out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(jsonDouble(out[0], "ttp_a"), c.ttpA, 0.1);
    EXPECT_NEAR(jsonDouble(out[0], "ttp_b"), c.ttpB, 0.1);
  }
  // A format that expects a negative file, and none given: refused, exit 1.
  const ProgramRun refused =
      runQuelt({"analyze", "--json", "--set", "Columns=950,4|4:1,2,4,1,3,4,1,2,4,1,3,4",
                example("mq741_run_for_negfile.csv")},
               dir.path());
  // The Columns string is that of the last case above; only --negative is left out, so the refusal
  // can come from nothing else.
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("The current column format expects a negative data file"),
            std::string::npos);
}

TEST_F(CommandLineAnalyze, SetOverridesSettingsAndSettingsSaveWritesTheResult) {
  // Filter order and Search type both differ from what the checks would find by accident: the
  // first is overridden by --set, the second must come through from the file untouched.
  writeFile(dir / "mine.ini",
            "[Setting source]\r\nProduct ID = \"QUELT_ANALYSIS_V1\"\r\n\r\n"
            "[Filter]\r\nFilter order = 8\r\n\r\n[Search]\r\nSearch type = 2\r\n");
  const ProgramRun run = runQuelt(
      {"settings", "--settings", "mine.ini", "--set", "FilterOrder=3", "--save", "out.ini"},
      dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string saved = readFile(dir / "out.ini");
  // The saved value is 3, not the file's 8, so --set wins over --settings. The line ending is part
  // of the match because the file is written with CRLF.
  EXPECT_NE(saved.find("Filter order = 3\r\n"), std::string::npos);
  EXPECT_NE(saved.find("Search type = 2\r\n"), std::string::npos);
}

TEST_F(CommandLineAnalyze, SettingsSaveFromAFreshStartIsTheWindowsFreshStartFile) {
  const ProgramRun run = runQuelt({"settings", "--save", "fresh.ini"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // The whole file is compared, so a changed default, key or line ending also needs a change to
  // the stored file.
  EXPECT_EQ(readFile(dir / "fresh.ini"),
            readFile(sourcePath("tests/data/settings/fresh_start.ini")));
}

TEST_F(CommandLineAnalyze, ExportWritesEveryStageBlockPerRun) {
  const ProgramRun run = runQuelt({"analyze", "--export", (dir / "out").string(),
                                   example("mq741_run.csv"), example("unknown_sample.csv")},
                                  dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // Two runs with seven blocks each make 14 files. A run's folder is its file name without the
  // extension, as in out/mq741_run/QUELT.csv.
  for (const char* runName : {"mq741_run", "unknown_sample"})
    for (const char* block : {"QUELT", "Filtered", "Cropped", "Deciminated", "Differentiated",
                              "Normalized", "Relative"}) {
      const fs::path file = dir.path() / "out" / runName / (std::string(block) + ".csv");
      ASSERT_TRUE(fs::exists(file)) << file;
      // Each file opens with its block's name on a line of its own, so a block written under the
      // wrong name is noticed.
      EXPECT_EQ(readFile(file).rfind(std::string(block) + "\n", 0), 0u);
    }
  // The table for people names both runs.
  EXPECT_NE(run.out.find("mq741_run.csv"), std::string::npos);
  EXPECT_NE(run.out.find("unknown_sample.csv"), std::string::npos);
  // Exporting again replaces the files without a question: the arguments said where to write.
  const fs::path quelt = dir.path() / "out" / "mq741_run" / "QUELT.csv";
  // The old content is replaced by a marker first; otherwise a second export that wrote nothing
  // would look the same as one that worked.
  writeFile(quelt, "older");
  const ProgramRun again =
      runQuelt({"analyze", "--json", "--export", (dir / "out").string(), example("mq741_run.csv")},
               dir.path());
  ASSERT_EQ(again.status, 0) << again.err;
  // An empty message list shows that no question or warning was raised about the existing file.
  EXPECT_EQ(jsonField(lines(again.out).at(0), "messages"), "[]");
  EXPECT_EQ(readFile(quelt).rfind("QUELT\n", 0), 0u);
}

TEST_F(CommandLineAnalyze, AutoThresholdGivesEachChannelsCallSignalToNoiseValueAndFlags) {
  const std::string file = sourcePath("tests/data/realdata/rnasep_02.csv").string();
  const std::vector<std::string> args = {
      "analyze", "--set",          "Columns=60000,5|0:2,3,0,4,5,0", "--set", "PosTime=120",
      "--set",   "AutoThreshold=1"};
  auto json = args;
  // Position 1 is just after the command name. The copy is changed and not args, which is used
  // again below for the table without JSON.
  json.insert(json.begin() + 1, "--json");
  json.push_back(file);
  const ProgramRun run = runQuelt(json, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string r = lines(run.out).at(0);
  // A: the no-template control. B: a sample.
  EXPECT_EQ(jsonField(r, "call_a"), "\"negative\"");
  EXPECT_EQ(jsonField(r, "ttp_a"), "null");
  EXPECT_EQ(jsonField(r, "threshold_a"), "null");
  // The two signal-to-noise bounds, below 10 for the control and above 100 for the sample, are far
  // apart, so small changes in the filter do not tip the test.
  EXPECT_LT(jsonDouble(r, "snr_a"), 10.0);
  EXPECT_EQ(jsonField(r, "flags_a"), "[]");
  EXPECT_EQ(jsonField(r, "call_b"), "\"positive\"");
  EXPECT_GT(jsonDouble(r, "snr_b"), 100.0);
  EXPECT_GT(jsonDouble(r, "threshold_b"), 0.0); // half the steepest slope, counts per second
  EXPECT_EQ(jsonField(r, "flags_b"), "[]");
  EXPECT_GT(jsonDouble(r, "ttp_b"), 25.0);
  // Every key of before is still there, messages last.
  for (const char* key : {"file", "ok", "samples", "ttp_a", "ttp_b", "found_a", "found_b", "ratio",
                          "found_ratio", "concentration", "messages"})
    EXPECT_TRUE(jsonField(r, key).has_value()) << key;
  // Looks for the end of the line as literal text because key order matters here, and jsonField
  // would find the keys in any order.
  EXPECT_NE(r.find("\"flags_b\": [], \"messages\": []}"), std::string::npos);

  // Without Auto the fresh start's Value of 0 is used, and each TTP is flagged as noise.
  auto typed = json;
  // The search must hit, as its result is used as an index without a check. The text has to match
  // the entry in args exactly.
  typed[std::find(typed.begin(), typed.end(), "AutoThreshold=1") - typed.begin()] =
      "AutoThreshold=0";
  const std::string t = lines(runQuelt(typed, dir.path()).out).at(0);
  // A typed threshold of 0 is printed as 0, unlike the null that Auto gave for this channel.
  EXPECT_EQ(jsonField(t, "threshold_a"), "0");
  EXPECT_EQ(jsonField(t, "flags_a"), "[\"noise-peak\"]");
  EXPECT_EQ(jsonField(t, "call_a"), "\"negative\"");
  // Found and call are separate answers: with a threshold of 0 a peak is found in the control,
  // while the call stays negative and the flag tells why.
  EXPECT_EQ(jsonField(t, "found_a"), "true");

  // The table for people gains the two calls and the flags.
  auto table = args;
  table.push_back(file);
  const ProgramRun people = runQuelt(table, dir.path());
  const auto rows = lines(people.out);
  ASSERT_GE(rows.size(), 2u);
  // The spaces are part of the match, so a change of column width in the table has to be made here
  // too.
  EXPECT_NE(rows[0].find("call A    call B  flags"), std::string::npos) << rows[0];
  // The dash fills the flags column when neither channel has a flag.
  EXPECT_NE(rows[1].find("negative  positive  -"), std::string::npos) << rows[1];
}

TEST_F(CommandLineAnalyze, CalibrateSavesAModelThatEstimatesTheUnknown) {
  // The settings file lands in the working directory, where the analyze call below finds it by the
  // same relative name.
  const ProgramRun cal = runQuelt({"calibrate", "--json", "--save-settings", "calibrated.ini",
                                   example("dilution/dilution.cal")},
                                  dir.path());
  ASSERT_EQ(cal.status, 0) << cal.out << cal.err;
  const std::string c = lines(cal.out).at(0);
  EXPECT_EQ(jsonField(c, "ok"), "true");
  // The tolerances allow for noise in the generated runs; gain and offset are fitted, not copied
  // from a file.
  EXPECT_NEAR(jsonDouble(c, "gain"), -0.0882, 0.002);
  EXPECT_NEAR(jsonDouble(c, "offset"), 1.813, 0.02);
  EXPECT_GT(jsonDouble(c, "r2"), 0.98);
  // Only the start of the table is checked: its first row must begin with the concentration 10.
  EXPECT_EQ(jsonField(c, "table")->substr(0, 4), "[[10");

  const ProgramRun estimate =
      runQuelt({"analyze", "--json", "--settings", "calibrated.ini", example("unknown_sample.csv")},
               dir.path());
  ASSERT_EQ(estimate.status, 0) << estimate.err;
  const double concentration = jsonDouble(lines(estimate.out).at(0), "concentration");
  // Dividing by 3000 makes the tolerance relative: anything from 2700 to 3300 copies passes.
  EXPECT_NEAR(concentration / 3000.0, 1.0, 0.10); // generated at 3,000 copies

  // Fewer than three usable runs: the model is not fitted, exit 1.
  fs::copy_file(sourcePath("examples/dilution/dil_1e1.csv"), dir / "dil_1e1.csv");
  // The list holds a single run, which is below the minimum of three. The run is copied next to it
  // so that its bare name can be found.
  writeFile(dir / "two.cal", "10,dil_1e1.csv\n");
  const ProgramRun few = runQuelt({"calibrate", "--json", "two.cal"}, dir.path());
  EXPECT_EQ(few.status, 1);
  EXPECT_NE(few.out.find("At least 3 cal values are required to generate a model"),
            std::string::npos);
  // A failed calibration still prints its JSON line, so callers can read the reason without
  // parsing standard error.
  EXPECT_EQ(jsonField(lines(few.out).at(0), "ok"), "false");

  // Three runs but one concentration: the fit is refused, and that is a failure too.
  fs::copy_file(sourcePath("examples/dilution/dil_1e2.csv"), dir / "dil_1e2.csv");
  fs::copy_file(sourcePath("examples/dilution/dil_1e3.csv"), dir / "dil_1e3.csv");
  // Three different runs satisfy the count, so the test gets past the first refusal. With every
  // concentration at 10 there is no spread to fit a line through.
  writeFile(dir / "same.cal", "10,dil_1e1.csv\n10,dil_1e2.csv\n10,dil_1e3.csv\n");
  const ProgramRun same = runQuelt({"calibrate", "--json", "same.cal"}, dir.path());
  EXPECT_EQ(same.status, 1);
  EXPECT_NE(same.out.find("All calibration concentrations are equal"), std::string::npos);
}

class WindowAndCommandLine : public HeadlessProgramTest {};

TEST_F(WindowAndCommandLine, GiveTheSameResultsForTheSameRun) {
  // Auto analysis has to be on before the load, since the test presses nothing but Load and then
  // reads the TTPs and the ratio.
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
  // The answer to the file dialog is given in advance, as no user is there to pick a file.
  dialogs().answer(example("mq741_with_negatives.csv"));
  // The column format, SubtractNeg and SearchVal set here are repeated as --set arguments below. A
  // change to one side only would compare two different analyses.
  ASSERT_EQ(commitText(MP::Columns, "950,8|0:1,2,4,1,3,4,5,6,8,5,7,8"), 0);
  panel::setInt(panel::mainpanel, MP::SubtractNeg, 1);
  panel::setDouble(panel::mainpanel, MP::SearchVal, 5);
  ASSERT_EQ(press(MP::Load), 0);
  // Stops here if the window's ratio is not shown in green, before its values are used as the
  // reference.
  ASSERT_EQ(textColor(MP::TTPratio), panel::Color::Green);

  TempDir dir;
  const ProgramRun run =
      runQuelt({"analyze", "--json", "--set", "Columns=950,8|0:1,2,4,1,3,4,5,6,8,5,7,8", "--set",
                "SubtractNeg=1", "--set", "SearchVal=5", example("mq741_with_negatives.csv")},
               dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string r = lines(run.out).at(0);
  // 17 significant digits read back to the very same doubles.
  EXPECT_EQ(jsonDouble(r, "ttp_a"), value(MP::TTPChanA));
  EXPECT_EQ(jsonDouble(r, "ttp_b"), value(MP::TTPChanB));
  EXPECT_EQ(jsonDouble(r, "ratio"), value(MP::TTPratio));
  // The sample count is read from the window's run store, as a check that both sides loaded the
  // same number of lines.
  EXPECT_EQ(jsonDouble(r, "samples"), session::QUELTdata.count);
}

} // namespace
} // namespace quelt::test
