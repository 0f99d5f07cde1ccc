/*
 * Runs analyze and calibrate as child processes and checks the records they leave: JSON lines, the
 * printed table and the exported files. Most tests first have a calibration written to
 * calibrated.ini in the temporary folder and then pass it to analyze, because the interval and the
 * extrapolated mark depend on a fitted model. Hashes are recomputed here from the file contents,
 * and exported values are compared with the JSON of the same run.
 */
#include "analysis/provenance.h"
#include "json_fields.h"
#include "run_program.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace quelt::test {
namespace {

namespace fs = std::filesystem;

std::string example(const std::string& name) {
  return sourcePath("examples/" + name).string();
}

// A working folder holding "calibrated.ini", made by the calibrate command from the example
// dilution series (or from `sequence` there).
class CommandLineResults : public ::testing::Test {
protected:
  TempDir dir;
  // Returns void because ASSERT_EQ leaves the function with a plain return. Call it before any run
  // that names calibrated.ini.
  void calibrate(const std::string& sequence = example("dilution/dilution.cal")) {
    const ProgramRun run =
        runQuelt({"calibrate", "--save-settings", "calibrated.ini", sequence}, dir.path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
  }
};

TEST_F(CommandLineResults, AnalyzeAddsProvenanceAndTheIntervalToEveryKeyItHad) {
  calibrate();
  const ProgramRun run =
      runQuelt({"analyze", "--json", "--settings", "calibrated.ini", example("unknown_sample.csv")},
               dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string r = lines(run.out).at(0);
  // Checks presence alone, whatever the value; the values are compared further down and in the
  // other tests.
  for (const char* key : {"file", "ok", "samples", "ttp_a", "ttp_b", "found_a", "found_b", "ratio",
                          "found_ratio", "concentration", "messages"})
    EXPECT_TRUE(jsonField(r, key).has_value()) << key;

  const ProgramRun version = runQuelt({"--version"}, dir.path());
  const std::string built = *jsonField(r, "version");
  // The field still carries its quotes, so a text of n characters holds n - 2 of version: "abc"
  // with quotes is 5 long, and substr(1, 3) gives abc.
  EXPECT_NE(version.out.find("(build " + built.substr(1, built.size() - 2) + ")"),
            std::string::npos)
      << version.out;
  EXPECT_EQ(jsonField(r, "sha256"),
            "\"" + analysis::sha256Hex(readFile(example("unknown_sample.csv"))) + "\"");
  // The digest of the settings the run used: as a settings file of the same settings holds
  // them (analyze switches automatic analysis on).
  ASSERT_EQ(runQuelt({"settings", "--settings", "calibrated.ini", "--set", "AutoAnalysis=1",
                      "--save", "same.ini"},
                     dir.path())
                .status,
            0);
  // The saved file is hashed byte for byte, so the digest matches only if the run's settings are
  // written in the same order, number format and line endings.
  EXPECT_EQ(jsonField(r, "settings_digest"),
            "\"" + analysis::sha256Hex(readFile(dir / "same.ini")) + "\"");

  const double concentration = jsonDouble(r, "concentration");
  EXPECT_LT(jsonDouble(r, "concentration_low"), concentration);
  EXPECT_GT(jsonDouble(r, "concentration_high"), concentration);
  // Generated at 3,000 copies: inside its interval and inside the calibrated range.
  EXPECT_LT(jsonDouble(r, "concentration_low"), 3000);
  EXPECT_GT(jsonDouble(r, "concentration_high"), 3000);
  EXPECT_EQ(jsonField(r, "extrapolated"), "false");
}

TEST_F(CommandLineResults, WithoutAFittedModelThereIsNoIntervalAndNoExtrapolation) {
  // No --settings here, so no calibration is loaded. The second file does not exist: the exit
  // status becomes 1, yet both inputs still get a record.
  const ProgramRun run =
      runQuelt({"analyze", "--json", example("unknown_sample.csv"), (dir / "missing.csv").string()},
               dir.path());
  ASSERT_EQ(run.status, 1);
  const auto out = lines(run.out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(std::isfinite(jsonDouble(out[0], "concentration"))); // the default model's
  // Holds for the run that loaded and for the one that did not: the bounds are null, while
  // extrapolated stays a plain false.
  for (const std::string& r : out) {
    EXPECT_EQ(jsonField(r, "concentration_low"), "null");
    EXPECT_EQ(jsonField(r, "concentration_high"), "null");
    EXPECT_EQ(jsonField(r, "extrapolated"), "false");
  }
  EXPECT_EQ(jsonField(out[1], "sha256"), "null"); // nothing to read
}

TEST_F(CommandLineResults, ExtrapolatedOnBothSidesOfTheCalibratedRange) {
  // Calibrated from 100 to 10,000 copies only.
  for (const char* run :
       {"dil_1e1.csv", "dil_1e2.csv", "dil_1e3.csv", "dil_1e4.csv", "dil_1e6.csv"})
    fs::copy_file(sourcePath(std::string("examples/dilution/") + run), dir / run);
  // Known copies, then the run file. The sequence file and the working folder are both in dir, so
  // bare names are enough.
  writeFile(dir / "middle.cal", "100,dil_1e2.csv\n1000,dil_1e3.csv\n10000,dil_1e4.csv\n");
  calibrate((dir / "middle.cal").string());
  const ProgramRun run = runQuelt({"analyze", "--json", "--settings", "calibrated.ini",
                                   "dil_1e1.csv", example("unknown_sample.csv"), "dil_1e6.csv"},
                                  dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // Records follow the order of the arguments: below the range, inside it, above it.
  const auto out = lines(run.out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(jsonField(out[0], "extrapolated"), "true");
  EXPECT_LT(jsonDouble(out[0], "concentration"), 100);
  EXPECT_EQ(jsonField(out[1], "extrapolated"), "false");
  EXPECT_EQ(jsonField(out[2], "extrapolated"), "true");
  EXPECT_GT(jsonDouble(out[2], "concentration"), 10000);
  // Being outside the range does not remove the interval; all three records carry an ordered one.
  for (const std::string& r : out)
    EXPECT_LT(jsonDouble(r, "concentration_low"), jsonDouble(r, "concentration_high"));

  // The table marks them.
  const ProgramRun table =
      runQuelt({"analyze", "--settings", "calibrated.ini", "dil_1e1.csv"}, dir.path());
  EXPECT_NE(table.out.find("* outside the calibrated range"), std::string::npos) << table.out;
}

TEST_F(CommandLineResults, CalibrateReportsResidualsResidualSdAndRange) {
  const ProgramRun run =
      runQuelt({"calibrate", "--json", example("dilution/dilution.cal")}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string c = lines(run.out).at(0);
  // The raw text of the JSON array, in which n numbers are separated by n - 1 commas.
  const std::string residuals = *jsonField(c, "residuals");
  EXPECT_EQ(std::count(residuals.begin(), residuals.end(), ','), 5) << residuals; // six points
  EXPECT_GT(jsonDouble(c, "residual_sd"), 0);
  EXPECT_LT(jsonDouble(c, "residual_sd"), 0.02);
  // The lowest and highest known amounts of the series. JSON writes the upper one in full, while
  // the table below shortens it to 1e+06.
  EXPECT_EQ(jsonField(c, "range"), "[10, 1000000]");

  const ProgramRun table = runQuelt({"calibrate", example("dilution/dilution.cal")}, dir.path());
  EXPECT_NE(table.out.find("residual SD = "), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("calibrated range 10 .. 1e+06"), std::string::npos) << table.out;

  // A single point cannot determine a line. The command exits with 1 but still prints a record,
  // with null for what a fit would have given.
  fs::copy_file(sourcePath("examples/dilution/dil_1e1.csv"), dir / "dil_1e1.csv");
  writeFile(dir / "one.cal", "10,dil_1e1.csv\n");
  const ProgramRun few = runQuelt({"calibrate", "--json", "one.cal"}, dir.path());
  EXPECT_EQ(few.status, 1);
  for (const char* key : {"residuals", "residual_sd", "range"})
    EXPECT_EQ(jsonField(lines(few.out).at(0), key), "null") << key;
}

TEST_F(CommandLineResults, ExportWritesTheRecordBesideTheStageFiles) {
  calibrate();
  const ProgramRun run = runQuelt({"analyze", "--json", "--settings", "calibrated.ini", "--export",
                                   "out", example("unknown_sample.csv")},
                                  dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string r = lines(run.out).at(0);
  // The export folder gets a subfolder named after the run file without its extension.
  const std::string csv = readFile(dir / "out/unknown_sample/Results.csv");
  const std::vector<std::string> rows = lines(csv);
  // A header line, then one row for channel A and one for channel B.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].substr(0, 30), "file,sha256,version,settings_d");
  // Compares the text of the number, not its value, so the CSV has to print the same digits as the
  // JSON. The commas on both sides keep 12.3 from matching inside 12.34.
  EXPECT_NE(rows[1].find(",A," + *jsonField(r, "ttp_a") + ",true,"), std::string::npos) << rows[1];
  EXPECT_NE(rows[2].find(",B," + *jsonField(r, "ttp_b") + ",true,"), std::string::npos) << rows[2];
  for (const char* key : {"concentration", "concentration_low", "concentration_high"})
    EXPECT_NE(rows[1].find("," + *jsonField(r, key) + ","), std::string::npos) << key;

  const std::string json = readFile(dir / "out/unknown_sample/results.json");
  // Key and value are searched together, so a right number under a wrong key does not pass.
  for (const char* key : {"ttp_a", "ratio", "concentration_high", "sha256", "settings_digest"})
    EXPECT_NE(json.find("\"" + std::string(key) + "\": " + *jsonField(r, key)), std::string::npos)
        << key;
  // The settings text is embedded as a JSON string, so its line ends appear as the escapes \r\n,
  // which need doubled backslashes in this literal.
  EXPECT_NE(json.find("\"settings\": \"[Setting source]\\r\\n"), std::string::npos);
}

} // namespace
} // namespace quelt::test
