#include "pdf_text.h"
#include "run_program.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quelt::test {
namespace {

namespace fs = std::filesystem;

// The plate report holds what the command prints: the curve's figures, the groups and the QC,
// with the file it came from; a report that cannot be written fails the command.
TEST(CommandLinePlateReport, TheReportShowsTheCurveGroupsAndItsSource) {
  TempDir dir;
  const std::string rdml = sourcePath("tests/data/rdml/qpcr_rnasep_standards.rdml").string();
  const ProgramRun run = runQuelt(
      {"plate", "--rdml", rdml, "--target", "RNase P", "--exclude", "B3", "--report", "plate.pdf"},
      dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path pdf = dir / "plate.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(readFile(pdf).substr(0, 5), "%PDF-");
  const std::string text = pdfText(pdf);
  for (const std::string& shown :
       {std::string("QUELT Analysis plate report"), rdml + ", target 'RNase P'",
        std::string("Target RNase P"), std::string("14 wells on 5 levels"),
        std::string("below 625, the lowest level fully detected"), std::string("pop1_RNase P"),
        std::string("Quality checks"), std::string("Excluded wells"),
        std::string("Settings that differ from a fresh start"), std::string("page 1 of ")})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  // The figures of the command's table, as the report rounds them.
  const std::string curve = run.out.substr(run.out.find("Standard curve of"));
  const std::string r2 = curve.substr(curve.find("R² ") + 4, 6);
  EXPECT_NE(text.find(r2), std::string::npos) << r2;

  const ProgramRun refused =
      runQuelt({"plate", "--rdml", rdml, "--target", "RNase P", "--report", "nothere/plate.pdf"},
               dir.path());
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("quelt-analysis: cannot write 'nothere/plate.pdf'"), std::string::npos)
      << refused.err;
}

} // namespace
} // namespace quelt::test
