#include "json_fields.h"
#include "run_program.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace quelt::test {
namespace {

// The published RNase P run (tests/data/rdml/README.md) as the README's tour names it, relative
// to the source tree.
const std::string kRdml = "tests/data/rdml/qpcr_rnasep_standards.rdml";

std::vector<std::string> plateArgs(std::vector<std::string> more = {}) {
  std::vector<std::string> args{"plate", "--rdml", kRdml, "--target", "RNase P"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::string unquoted(const std::optional<std::string>& text) {
  return text && text->size() >= 2 ? text->substr(1, text->size() - 2) : "";
}

// The wells of the plate document, one object a line, and its one curve.
struct PlateDocument {
  std::vector<std::string> wells;
  std::string curve;
};

PlateDocument documentOf(const std::string& out) {
  PlateDocument d;
  for (std::string line : lines(out)) {
    const auto start = line.find('{');
    if (start == std::string::npos || start == 0) continue;
    line.erase(0, start);
    if (line.back() == ',') line.pop_back();
    if (line.rfind("{\"well\": ", 0) == 0) d.wells.push_back(line);
    if (line.rfind("{\"target\": ", 0) == 0 && jsonField(line, "slope")) d.curve = line;
  }
  return d;
}

// The cycler's Cq per well (tests/data/plate/qpcr_rnasep_standards_wells.csv).
std::map<std::string, double> cyclerCq() {
  std::ifstream in(sourcePath("tests/data/plate/qpcr_rnasep_standards_wells.csv"));
  std::map<std::string, double> cq;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream row(line);
    for (std::string field; std::getline(row, field, ',');)
      fields.push_back(field);
    cq[fields.at(1)] = std::stod(fields.at(7));
  }
  return cq;
}

// The plate's cycle defaults on a normal qPCR run: no well flagged, the controls negative, and
// every TTP the same distance from the cycler's Cq (the plate's one threshold lies a little below
// the cycler's).
TEST(CommandLinePlateRdml, TheRNasePRunGivesTheCyclersCurveWithoutFlags) {
  const ProgramRun run = runQuelt(plateArgs({"--json"}), sourcePath("."));
  ASSERT_EQ(run.status, 0) << run.err;
  const PlateDocument d = documentOf(run.out);
  ASSERT_EQ(d.wells.size(), 24u) << run.out;
  const std::map<std::string, double> cq = cyclerCq();
  std::vector<double> offsets;
  for (const std::string& well : d.wells) {
    const std::string name = unquoted(jsonField(well, "well"));
    SCOPED_TRACE(name);
    EXPECT_EQ(jsonField(well, "flags"), "[]");
    if (jsonField(well, "type") == "\"ntc\"") {
      EXPECT_EQ(jsonField(well, "call"), "\"negative\"");
      continue;
    }
    EXPECT_EQ(jsonField(well, "call"), "\"positive\"");
    offsets.push_back(jsonDouble(well, "ttp") - cq.at(name));
    EXPECT_EQ(jsonField(well, "outlier"), "false");
  }
  ASSERT_EQ(offsets.size(), 21u);
  const auto [lowest, highest] = std::minmax_element(offsets.begin(), offsets.end());
  EXPECT_LT(*highest - *lowest, 0.15);
  EXPECT_EQ(jsonField(d.curve, "axis"), "\"cycle\"");
  // The cycler's own Cq give slope -3.477, efficiency 93.9 %, R² 0.9995 (RnasePCyclerCq). One
  // threshold for the plate comes within 0.01 of that slope (-3.470); each well's own threshold
  // came within 0.03 (-3.452).
  EXPECT_NEAR(jsonDouble(d.curve, "slope"), -3.477, 0.015);
  EXPECT_NEAR(jsonDouble(d.curve, "efficiency"), 0.939, 0.006);
  EXPECT_GT(jsonDouble(d.curve, "r2"), 0.999);
  EXPECT_EQ(jsonField(d.curve, "lod"), "625");
  EXPECT_EQ(jsonField(d.curve, "lod_rule"), "\"below-lowest-full\"");
  EXPECT_EQ(jsonField(d.curve, "loq"), "625");
}

// A setting the user gives wins over the plate's start values.
TEST(CommandLinePlateRdml, SettingsTheUserGivesWin) {
  const ProgramRun run = runQuelt(
      plateArgs({"--json", "--set", "AutoThreshold=0", "--set", "SearchType=1"}), sourcePath("."));
  ASSERT_EQ(run.status, 0) << run.err;
  const PlateDocument d = documentOf(run.out);
  ASSERT_EQ(d.wells.size(), 24u);
  // Without the automatic threshold the fresh start's Value of 0 takes a noise wiggle.
  EXPECT_NE(jsonField(d.wells[0], "flags")->find("noise-peak"), std::string::npos) << d.wells[0];
}

// The README's tour prints what the program prints: its figures cannot drift.
TEST(CommandLinePlateRdml, TheReadmeTourShowsTheProgramsFigures) {
  const std::string readme = readFile(sourcePath("README.md"));
  struct Tour {
    std::string shown; // the command as the README shows it
    std::vector<std::string> args;
    int figures; // lines of figures to find
  };
  const std::vector<Tour> tours{
      {"plate --rdml " + kRdml + " --target \"RNase P\"", plateArgs(), 5},
      {"plate --layout examples/hda_plate/hda_layout.csv examples/hda_plate/hda_plate.csv",
       {"plate", "--layout", "examples/hda_plate/hda_layout.csv",
        "examples/hda_plate/hda_plate.csv"},
       3}};
  for (const Tour& tour : tours) {
    SCOPED_TRACE(tour.shown);
    const std::string command = "$ quelt-analysis " + tour.shown + "\n";
    const auto at = readme.find(command);
    ASSERT_NE(at, std::string::npos) << "the README's tour has no line " << command;
    const std::string shown = readme.substr(at, readme.find("```", at) - at);
    const ProgramRun run = runQuelt(tour.args, sourcePath("."));
    ASSERT_EQ(run.status, 0) << run.err;
    int checked = 0;
    for (const std::string& line : lines(run.out)) {
      const bool figures = line.rfind("Standard curve of ", 0) == 0 ||
                           line.rfind("  R² ", 0) == 0 || line.rfind("  LOD ", 0) == 0 ||
                           line.rfind("pop", 0) == 0;
      if (!figures) continue;
      ++checked;
      EXPECT_NE(shown.find(line + "\n"), std::string::npos) << "the README does not show: " << line;
    }
    EXPECT_EQ(checked, tour.figures) << run.out;
  }
}

} // namespace
} // namespace quelt::test
