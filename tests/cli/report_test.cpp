/*
 * Runs the report command as a child process in a temporary folder and looks for its results in
 * the text of the PDF it writes. The expected numbers come from the JSON record of the same run,
 * rounded by shown or significant as the page rounds them, so the tests hold no measured value of
 * their own. The other half covers runs and folders for which the command has to fail without
 * harming a file that is already there.
 */
#include "json_fields.h"
#include "pdf_text.h"
#include "run_program.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quelt::test {
namespace {

namespace fs = std::filesystem;

std::string example(const std::string& name) {
  return sourcePath("examples/" + name).string();
}

// Numbers as the report shows them: TTPs with two decimals, the ratio with three, the
// concentration and its interval with four significant digits.
std::string shown(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}
std::string significant(double value) {
  char text[64];
  // Four significant digits without trailing zeros: 3000.4 becomes "3000", and from 10000 on the
  // form changes, so 12346 becomes "1.235e+04".
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

class CommandLineReport : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture object for each test, so no test sees files left by another.
  TempDir dir;
};

TEST_F(CommandLineReport, APdfPerRunWithTheRunsNameTtpsRatioAndConcentrationWithItsInterval) {
  // The calibrated settings of the README.
  ASSERT_EQ(
      runQuelt({"calibrate", "--save-settings", "calibrated.ini", example("dilution/dilution.cal")},
               dir.path())
          .status,
      0);
  const ProgramRun run = runQuelt({"report", "--json", "--settings", "calibrated.ini", "--out",
                                   "reports", example("unknown_sample.csv")},
                                  dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  // at(0) throws when nothing was printed, which GoogleTest reports as a failed test; operator[]
  // would be undefined there.
  const std::string r = lines(run.out).at(0);
  const fs::path pdf = dir / "reports/unknown_sample.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(readFile(pdf).substr(0, 5), "%PDF-");

  const std::string text = pdfText(pdf);
  EXPECT_NE(text.find("unknown_sample.csv"), std::string::npos);
  EXPECT_NE(text.find(shown(jsonDouble(r, "ttp_a"), 2)), std::string::npos);
  EXPECT_NE(text.find(shown(jsonDouble(r, "ttp_b"), 2)), std::string::npos);
  EXPECT_NE(text.find(shown(jsonDouble(r, "ratio"), 3)), std::string::npos);
  EXPECT_NE(text.find(significant(jsonDouble(r, "concentration"))), std::string::npos);
  // Searched as one phrase, so the two bounds have to stand together and in this order, not merely
  // somewhere on the page.
  EXPECT_NE(text.find(significant(jsonDouble(r, "concentration_low")) + " to " +
                      significant(jsonDouble(r, "concentration_high"))),
            std::string::npos)
      << text;
  // jsonField returns the raw JSON text with its quotes; position 1 skips the opening one, and 64
  // is the length of a SHA-256 digest in hex.
  EXPECT_NE(text.find(jsonField(r, "sha256")->substr(1, 64)), std::string::npos);
  EXPECT_NE(text.find("Settings that differ from a fresh start"), std::string::npos);
  // The calls, and each method's TTPs on their own line.
  EXPECT_NE(text.find(jsonField(r, "call_a")->substr(1, 8) + ", SNR"), std::string::npos) << text;
  const auto methodTtps = [&r](const std::string& key) {
    std::vector<std::string> shownTtps;
    for (const char* channel : {"ttp_methods_a", "ttp_methods_b"}) {
      // Both channels' objects use the same method names, so the search starts at the channel's
      // own key to make the first match the right one.
      const std::string object = r.substr(r.find(channel));
      // The 4 counts the two quotes, the colon and the space: for "linear_intercept" the number
      // starts 16 + 4 = 20 characters after the match. stod then stops at the first character that
      // is not part of a number.
      const std::size_t at = object.find("\"" + key + "\": ") + key.size() + 4;
      shownTtps.push_back(shown(std::stod(object.substr(at)), 2));
    }
    return shownTtps;
  };
  for (const auto& [key, label] : {std::pair{"linear_intercept", "Linear intercept"},
                                   {"normalised_value", "Normalized value"}}) {
    const auto ttps = methodTtps(key);
    const std::size_t line = text.find(label);
    ASSERT_NE(line, std::string::npos) << label;
    // Cut down to the label's own line, since the same TTP may also be printed elsewhere on the
    // page. On a last line without a newline, substr stops at the end of the text.
    const std::string row = text.substr(line, text.find('\n', line) - line);
    EXPECT_NE(row.find(ttps[0]), std::string::npos) << row;
    EXPECT_NE(row.find(ttps[1]), std::string::npos) << row;
  }
}

TEST_F(CommandLineReport, ARunThatDidNotLoadOrAReportNotWrittenExitsOne) {
  // A plain file under the name of the output folder makes writing the report impossible.
  writeFile(dir / "taken", "a file, not a folder");
  const ProgramRun run =
      runQuelt({"report", "--out", "taken", example("mq741_run.csv")}, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write 'taken/mq741_run.pdf'"), std::string::npos) << run.err;
  EXPECT_EQ(readFile(dir / "taken"), "a file, not a folder");

  // The missing run comes first, which shows that the command goes on to the next run and still
  // exits with 1 at the end.
  const ProgramRun missing = runQuelt(
      {"report", "--out", "reports", (dir / "missing.csv").string(), example("mq741_run.csv")},
      dir.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_FALSE(fs::exists(dir / "reports/missing.pdf"));
  EXPECT_TRUE(fs::exists(dir / "reports/mq741_run.pdf"));

  // A run file whose report would be the run file itself is not replaced by its report.
  fs::create_directory(dir / "runs");
  // A run file named run.pdf inside the output folder makes the report's path equal to the input's
  // path.
  fs::copy_file(example("mq741_run.csv"), dir / "runs" / "run.pdf");
  EXPECT_TRUE(isUsageError(runQuelt({"report", "--out", "runs", "runs/run.pdf"}, dir.path()),
                           "--out would write over the input file 'runs/run.pdf'"));
  EXPECT_EQ(readFile(dir / "runs" / "run.pdf"), readFile(example("mq741_run.csv")));
}

} // namespace
} // namespace quelt::test
