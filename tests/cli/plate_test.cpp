#include "json_fields.h"
#include "run_program.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quelt::test {
namespace {

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The items of one list of the plate document ("wells", "curves", ...): one object a line.
std::vector<std::string> items(const std::string& document, const std::string& list) {
  std::vector<std::string> found;
  bool inside = false;
  for (std::string line : lines(document)) {
    if (line == "  \"" + list + "\": [") {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (line.rfind("  ]", 0) == 0) break;
    line.erase(0, line.find('{'));
    if (!line.empty() && line.back() == ',') line.pop_back();
    found.push_back(line);
  }
  return found;
}

std::map<std::string, std::string> byWell(const std::string& document) {
  std::map<std::string, std::string> wells;
  for (const std::string& item : items(document, "wells")) {
    const std::string quoted = jsonField(item, "well").value_or("\"\"");
    wells[quoted.substr(1, quoted.size() - 2)] = item;
  }
  return wells;
}

// A qPCR plate table of 40 cycles: every tenfold of template 3.32 cycles earlier (a doubling per
// cycle), standards of 1e5 down to 1e2 copies in duplicate, an unknown of 3000 copies in
// triplicate and two no-template controls, each reading with a little scatter of its own.
struct PlateFiles {
  std::filesystem::path table, layout;
};

// `timeHeader` and `secondsPerCycle` write the same curves against time instead.
PlateFiles qpcrPlate(const TempDir& dir, const std::string& timeHeader = "Cycle",
                     int secondsPerCycle = 0) {
  struct Well {
    const char* name;
    const char* sample;
    const char* type;
    double copies; // 0: no template
  };
  const std::vector<Well> wells{{"A1", "S1e5", "std", 1e5},     {"A2", "S1e5", "std", 1e5},
                                {"B1", "S1e4", "std", 1e4},     {"B2", "S1e4", "std", 1e4},
                                {"C1", "S1e3", "std", 1e3},     {"C2", "S1e3", "std", 1e3},
                                {"D1", "S1e2", "std", 1e2},     {"D2", "S1e2", "std", 1e2},
                                {"E1", "patient", "unkn", 3e3}, {"E2", "patient", "unkn", 3e3},
                                {"E3", "patient", "unkn", 3e3}, {"F1", "NTC", "ntc", 0},
                                {"F2", "NTC", "ntc", 0}};
  std::string table = timeHeader;
  std::string layout = "well,sample,type,quantity,target\n";
  for (const Well& w : wells) {
    table += std::string(",") + w.name;
    layout += std::string(w.name) + "," + w.sample + "," + w.type + "," +
              (w.copies > 0 ? std::to_string(w.copies) : "") + ",\n";
  }
  table += '\n';
  unsigned seed = 12345;
  for (int cycle = 1; cycle <= 40; ++cycle) {
    table += std::to_string(secondsPerCycle > 0 ? cycle * secondsPerCycle : cycle);
    for (const Well& w : wells) {
      seed = seed * 1103515245u + 12345u;
      const double scatter = 0.004 * (static_cast<double>((seed >> 16) % 1000) / 1000.0 - 0.5);
      const double rise =
          w.copies > 0 ? 10.0 / (1.0 + std::exp(-(cycle - (38.0 - std::log2(w.copies))) / 1.5))
                       : 0.0;
      char field[32];
      std::snprintf(field, sizeof field, ",%.5f", 1.0 + 0.002 * cycle + rise + scatter);
      table += field;
    }
    table += '\n';
  }
  PlateFiles files{dir / "qpcr.csv", dir / "layout.csv"};
  writeFile(files.table, table);
  writeFile(files.layout, layout);
  return files;
}

class CommandLinePlate : public ::testing::Test {
protected:
  TempDir dir;
  PlateFiles files = qpcrPlate(dir);
  std::vector<std::string> tableArgs() const {
    return {"plate", "--layout", files.layout.string(), files.table.string()};
  }
};

// The standard curve recovers the doubling per cycle the plate was made with; the controls stay
// negative, the unknown's replicates give its quantity back, and nothing is flagged.
TEST_F(CommandLinePlate, APlateTableGivesItsStandardCurveAndEstimates) {
  const ProgramRun run = runQuelt(with(tableArgs(), {"--json"}), dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto curves = items(run.out, "curves");
  ASSERT_EQ(curves.size(), 1u) << run.out;
  const std::string& curve = curves[0];
  EXPECT_EQ(jsonField(curve, "target"), "\"qpcr\""); // the table's file stem
  EXPECT_EQ(jsonField(curve, "axis"), "\"cycle\"");
  EXPECT_NEAR(jsonDouble(curve, "slope"), -std::log2(10.0), 0.05);
  EXPECT_NEAR(jsonDouble(curve, "efficiency"), 1.0, 0.03);
  EXPECT_GT(jsonDouble(curve, "r2"), 0.999);
  EXPECT_EQ(jsonField(curve, "wells"), "8");
  EXPECT_EQ(jsonField(curve, "levels"), "4");

  const auto wells = byWell(run.out);
  ASSERT_EQ(wells.size(), 13u);
  for (const auto& [name, well] : wells) {
    SCOPED_TRACE(name);
    EXPECT_EQ(jsonField(well, "flags"), "[]");
    EXPECT_EQ(jsonField(well, "call"),
              std::string(name[0] == 'F' ? "\"negative\"" : "\"positive\""));
  }
  const auto groups = items(run.out, "groups");
  const auto patient = std::find_if(groups.begin(), groups.end(), [](const std::string& g) {
    return jsonField(g, "sample") == "\"patient\"";
  });
  ASSERT_NE(patient, groups.end());
  EXPECT_EQ(jsonField(*patient, "positive"), "3");
  EXPECT_NEAR(std::log10(jsonDouble(*patient, "estimate")), std::log10(3000.0), 0.05);
  EXPECT_LT(jsonDouble(*patient, "estimate_low"), 3000.0);
  EXPECT_GT(jsonDouble(*patient, "estimate_high"), 3000.0);
  EXPECT_EQ(items(run.out, "qc").size(), 0u) << run.out;
}

// A table in seconds gives its TTPs in minutes, and a slope in minutes per tenfold without an
// efficiency (which needs cycles).
TEST_F(CommandLinePlate, ATimeAxisIsReadInMinutes) {
  const PlateFiles seconds = qpcrPlate(dir, "Time (s)", 30);
  const ProgramRun run = runQuelt(
      {"plate", "--json", "--layout", seconds.layout.string(), seconds.table.string()}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto curves = items(run.out, "curves");
  ASSERT_EQ(curves.size(), 1u) << run.out;
  EXPECT_EQ(jsonField(curves[0], "axis"), "\"min\"");
  EXPECT_NEAR(jsonDouble(curves[0], "slope"), -std::log2(10.0) / 2, 0.05);
  EXPECT_EQ(jsonField(curves[0], "efficiency"), "null");
  // The 1e5 standard stands a tenth up at 18.1 readings (9.05 minutes) and is steepest at 21.4
  // (10.7 minutes): the plate's threshold lies low on the rise, in minutes.
  const double ttp = jsonDouble(byWell(run.out).at("A1"), "ttp");
  EXPECT_GT(ttp, 9.0);
  EXPECT_LT(ttp, 10.7);
}

// An excluded standard leaves the fit but stays listed; the export holds the same document as
// standard output, and the tables one line per well, curve and group.
TEST_F(CommandLinePlate, ExcludedWellsLeaveTheFiguresAndTheExportMatchesTheOutput) {
  const ProgramRun run =
      runQuelt(with(tableArgs(), {"--json", "--exclude", "a01,D2", "--export", "out"}), dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto wells = byWell(run.out);
  EXPECT_EQ(jsonField(wells.at("A1"), "excluded"), "true");
  EXPECT_EQ(jsonField(wells.at("D2"), "excluded"), "true");
  EXPECT_EQ(jsonField(wells.at("A2"), "excluded"), "false");
  EXPECT_EQ(jsonField(wells.at("A1"), "call"), "\"positive\""); // its own result kept
  const auto curves = items(run.out, "curves");
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(jsonField(curves[0], "wells"), "6");

  EXPECT_EQ(readFile(dir / "out" / "plate.json"), run.out);
  EXPECT_EQ(lines(readFile(dir / "out" / "wells.csv")).size(), 14u);
  EXPECT_EQ(lines(readFile(dir / "out" / "curves.csv")).size(), 2u);
  EXPECT_EQ(lines(readFile(dir / "out" / "groups.csv")).size(), 7u);
}

TEST_F(CommandLinePlate, TheTableForPeopleShowsTheCurveGroupsAndQc) {
  // A well the layout leaves out is named, and a positive control is a QC finding.
  std::string layout = readFile(files.layout);
  layout.erase(layout.find("F1,"), layout.find('\n', layout.find("F1,")) + 1 - layout.find("F1,"));
  layout.replace(layout.find("C1,S1e3,std,1000.000000,"), 24, "C1,NTC,ntc,,");
  writeFile(files.layout, layout);
  const ProgramRun run = runQuelt(tableArgs(), dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Warning: " + files.layout.string() + " does not list F1; its column in " +
                         files.table.string() + " is not part of the plate"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("Standard curve of 'qpcr': TTP = -3.3"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("efficiency 10"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("QC negative-control-positive: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("C1"), std::string::npos);
  EXPECT_EQ(run.out.find("F1 "), std::string::npos);
}

// Each malformed input gives its message and exit status; nothing is printed as a result.
TEST_F(CommandLinePlate, MalformedInputsGiveTheirMessages) {
  writeFile(dir / "bad.csv", "Cycle,A1\n1,0.5\n2,x\n");
  writeFile(dir / "bad_layout.csv", "well,sample,type\nA1,S,std\n");
  const std::string table = files.table.string();
  const std::string layout = files.layout.string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases{
      {{"plate", "--layout", (dir / "missing.csv").string(), table},
       1,
       "Error: " + (dir / "missing.csv").string() + " could not be read"},
      {{"plate", "--layout", layout, (dir / "bad.csv").string()},
       1,
       "line 3, column 2: expected the reading of well A1 as a number, found 'x'"},
      {{"plate", "--layout", (dir / "bad_layout.csv").string(), table},
       1,
       "line 1: expected the header well,sample,type,quantity,target; the column 'quantity' is "
       "missing"},
      {{"plate", "--layout", layout, "--exclude", "H12", table},
       2,
       "Cannot exclude well 'H12': the plate has no such well"},
      {{"plate", "--layout", layout, "--exclude", "A1,,B1", table},
       2,
       "--exclude takes WELL,WELL,..., not 'A1,,B1'"},
      {{"plate", table}, 2, "plate needs --layout LAYOUT.csv PLATE.csv"},
      {{"plate", "--layout", layout, table, table}, 2, "plate needs exactly one plate table"},
      {{"plate", "--layout", layout, "--target", "T", table},
       2,
       "--target and --run go with --rdml"},
      {{"plate", "--rdml", "x.rdml"}, 2, "plate --rdml needs --target NAME"},
      {{"plate", "--rdml", "x.rdml", "--target", "T", "--layout", layout},
       2,
       "plate takes either --rdml or a plate table with --layout, not both"},
      {{"plate", "--target-a", "T", "--rdml", "x.rdml"},
       2,
       "option '--target-a' does not go with 'plate'"},
      {{"plate", "--rdml", sourcePath("tests/data/rdml/qpcr_rnasep_standards.rdml").string(),
        "--target", "FAM"},
       2,
       "FAM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back() + " " + c.message);
    const ProgramRun run = runQuelt(c.args, dir.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// One threshold for the wells of a target: two wells of one onset, one rising five times as high,
// cross it at different points of their shape, where each well's own threshold would put them at
// the same one. A well left out of the figures does not set it.
TEST_F(CommandLinePlate, TheWellsOfATargetShareOneThreshold) {
  std::string table = "Time (min),A1,A2\n";
  unsigned seed = 777;
  for (int i = 0; i <= 240; ++i) {
    const double t = 0.25 * i;
    table += std::to_string(t);
    for (double height : {1.0, 0.2}) {
      seed = seed * 1103515245u + 12345u;
      const double scatter = 0.002 * (static_cast<double>((seed >> 16) % 1000) / 1000.0 - 0.5);
      char field[32];
      std::snprintf(field, sizeof field, ",%.6f",
                    1.0 + height / (1.0 + std::exp(-(t - 30.0) / 1.5)) + scatter);
      table += field;
    }
    table += '\n';
  }
  writeFile(dir / "pair.csv", table);
  writeFile(dir / "pair_layout.csv",
            "well,sample,type,quantity,target\nA1,S,unkn,,T\nA2,S,unkn,,T\n");
  const std::vector<std::string> args{"plate", "--json", "--layout", "pair_layout.csv", "pair.csv"};
  const ProgramRun shared = runQuelt(args, dir.path());
  ASSERT_EQ(shared.status, 0) << shared.err;
  // The threshold is a tenth of the lower rise (0.02): a fiftieth of the higher one.
  const auto wells = byWell(shared.out);
  EXPECT_NEAR(jsonDouble(wells.at("A2"), "ttp"), 30.0 - 1.5 * std::log(9.0), 0.3);
  EXPECT_NEAR(jsonDouble(wells.at("A1"), "ttp"), 30.0 - 1.5 * std::log(49.0), 0.3);

  const ProgramRun alone = runQuelt(with(args, {"--exclude", "A2"}), dir.path());
  ASSERT_EQ(alone.status, 0) << alone.err;
  EXPECT_NEAR(jsonDouble(byWell(alone.out).at("A1"), "ttp"), 30.0 - 1.5 * std::log(9.0), 0.3);
}

// The wells' Cq and estimates go into a new RDML document of the plate, which the program reads
// back as the same plate: the same wells, samples, types and quantities, and analysed again the
// same TTPs.
TEST_F(CommandLinePlate, ExportRdmlWritesAPlateTheProgramReadsBack) {
  const ProgramRun run =
      runQuelt(with(tableArgs(), {"--json", "--export-rdml", "plate.rdml"}), dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto wells = byWell(run.out);

  const ProgramRun listed = runQuelt({"rdml", "--json", "plate.rdml"}, dir.path());
  ASSERT_EQ(listed.status, 0) << listed.err;
  ASSERT_EQ(lines(listed.out).size(), wells.size()) << listed.out;
  for (const std::string& reaction : lines(listed.out)) {
    const std::string name = jsonField(reaction, "well")->substr(1, 2);
    SCOPED_TRACE(name);
    const std::string& well = wells.at(name);
    EXPECT_EQ(jsonField(reaction, "sample"), jsonField(well, "sample"));
    EXPECT_NE(reaction.find("\"sample_type\": " + *jsonField(well, "type")), std::string::npos);
    if (std::isnan(jsonDouble(well, "ttp")))
      EXPECT_NE(reaction.find("\"cq\": null"), std::string::npos) << reaction;
    else
      EXPECT_NE(reaction.find("\"cq\": " + *jsonField(well, "ttp")), std::string::npos) << reaction;
  }

  const ProgramRun again =
      runQuelt({"plate", "--json", "--rdml", "plate.rdml", "--target", "qpcr"}, dir.path());
  ASSERT_EQ(again.status, 0) << again.err;
  const auto read = byWell(again.out);
  ASSERT_EQ(read.size(), wells.size());
  for (const auto& [name, well] : wells)
    for (const char* key : {"sample", "type", "quantity", "ttp", "call"})
      EXPECT_EQ(jsonField(read.at(name), key), jsonField(well, key)) << name << " " << key;

  // As plain XML: each detected well's estimate is its N0, the wells in the plate's order.
  ASSERT_EQ(runQuelt(with(tableArgs(), {"--export-rdml", "plate.xml"}), dir.path()).status, 0);
  const std::string xml = readFile(dir / "plate.xml");
  std::vector<double> n0;
  for (auto at = xml.find("<N0>"); at != std::string::npos; at = xml.find("<N0>", at + 1))
    n0.push_back(std::stod(xml.substr(at + 4)));
  std::vector<double> estimates;
  for (const auto& [name, well] : wells)
    if (const double e = jsonDouble(well, "estimate"); !std::isnan(e)) estimates.push_back(e);
  ASSERT_EQ(n0.size(), 11u);
  ASSERT_EQ(estimates.size(), 11u);
  for (std::size_t i = 0; i < n0.size(); ++i)
    EXPECT_DOUBLE_EQ(n0[i], estimates[i]) << i;
}

// Writing back into a copy of the plate's RDML file: every reaction's Cq is the well's TTP; a
// document of version 1.0 has no N0 to hold the estimates.
TEST_F(CommandLinePlate, ExportRdmlWritesTheCqsBackIntoTheRdmlFile) {
  const std::string rdml = sourcePath("tests/data/rdml/qpcr_rnasep_standards.rdml").string();
  const ProgramRun run = runQuelt(
      {"plate", "--json", "--rdml", rdml, "--target", "RNase P", "--export-rdml", "back.xml"},
      dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto wells = byWell(run.out);
  const ProgramRun listed = runQuelt({"rdml", "--json", "back.xml"}, dir.path());
  ASSERT_EQ(listed.status, 0) << listed.err;
  ASSERT_EQ(lines(listed.out).size(), 24u);
  for (const std::string& reaction : lines(listed.out)) {
    const std::string quoted = *jsonField(reaction, "well");
    const std::string& well = wells.at(quoted.substr(1, quoted.size() - 2));
    const std::string cq = std::isnan(jsonDouble(well, "ttp")) ? "null" : *jsonField(well, "ttp");
    EXPECT_NE(reaction.find("\"cq\": " + cq + ","), std::string::npos) << reaction << well;
  }
  EXPECT_EQ(readFile(dir / "back.xml").find("N0"), std::string::npos);
}

// An output that is an input is refused before anything is read; one that cannot be written fails
// the command.
TEST_F(CommandLinePlate, ExportRdmlRefusesItsInputsAndReportsAFailedWrite) {
  for (const std::string& input : {files.layout.string(), files.table.string()})
    EXPECT_TRUE(isUsageError(runQuelt(with(tableArgs(), {"--export-rdml", input}), dir.path()),
                             "--export-rdml would write over the input file '" + input + "'"));
  const std::string rdml = sourcePath("tests/data/rdml/qpcr_rnasep_standards.rdml").string();
  EXPECT_TRUE(isUsageError(
      runQuelt({"plate", "--rdml", rdml, "--target", "RNase P", "--export-rdml", rdml}, dir.path()),
      "--export-rdml would write over the input file '" + rdml + "'"));
  const ProgramRun run =
      runQuelt(with(tableArgs(), {"--export-rdml", "missing/plate.rdml"}), dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("quelt-analysis: cannot write 'missing/plate.rdml'"), std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(CommandLinePlate, AnExportThatCannotBeWrittenFailsTheCommand) {
  writeFile(dir / "taken", "a file where the folder should be");
  const ProgramRun run = runQuelt(with(tableArgs(), {"--json", "--export", "taken"}), dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("quelt-analysis: cannot write 'taken'"), std::string::npos) << run.err;
}

#ifndef QUELT_WINDOW_NAME
TEST_F(CommandLinePlate, ReportsNeedTheWindowProgram) {
  EXPECT_TRUE(isUsageError(runQuelt(with(tableArgs(), {"--report", "plate.pdf"}), dir.path()),
                           "reports are drawn by the window program, which this build leaves out"));
}
#endif

} // namespace
} // namespace quelt::test
