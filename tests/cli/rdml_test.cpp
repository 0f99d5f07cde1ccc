/*
 * Drives the command line program through its RDML features: listing a file, analysing and
 * calibrating its reactions, exporting results and writing RDML back. Input comes from a real
 * cycler export and from small documents the helpers build as text, with curves of known onset so
 * that expected figures can be worked out by hand. A typical test writes its input into the
 * fixture's temporary folder, runs the program there, and checks exit status, standard output or
 * the files left behind. Several chain runs, a later one reading what an earlier one saved, so
 * their order within a test matters. Exported RDML is also read with the importer directly, which
 * shows what was stored and not just what the program reports of it.
 */
#include "import/rdml_reader.h"
#include "json_fields.h"
#include "run_program.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace quelt::test {
namespace {

namespace fs = std::filesystem;

// The target the cycler's export is analysed for; the listing test expects the same name in the
// file's own data.
const std::string kTarget = "RNase P";
// The converted run files hold two wells each; the RDML reactions are loaded one by one.
const std::vector<std::string> kSearch = {"--set", "SearchVal=0.0005", "--json"};

std::string realRdml() {
  return sourcePath("tests/data/rdml/qpcr_rnasep_standards.rdml").string();
}

// Takes the first list by value and appends to that copy, so a shared list such as kSearch or a
// test's common arguments can be reused for several runs. The order is kept, which matters because
// an option's value must follow it directly.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// A duplex plate in RDML 1.2: target "T" rises later the less template a well holds (one cycle
// per doubling), the internal control "IC" always at cycle 22. Standards of 1000, 100 and 10
// copies in duplicate, an unknown of 300 copies, a no-template control whose T stays flat. One
// run of that plate per run id.
std::string duplexPlate(const std::vector<std::string>& runs = {"Plate1"}) {
  // One target's data: a logistic rise of height 10 on a baseline of 1, halfway up at the onset.
  // The stored Cq lies 3 cycles before the onset, where the curve stands 10 / (1 + e^2) = 1.19
  // above the baseline. With the width of 1.5 the steepest slope is 10 / (4 * 1.5) = 1.67 per
  // cycle, the figure to recompute if height or width changes, since the search values in the
  // tests depend on it.
  const auto curve = [](const std::string& target, double onset) {
    std::string xml = "<data><tar id='" + target + "'/><cq>" + std::to_string(onset - 3) + "</cq>";
    // An infinite onset selects the second branch, a straight drift of 0.001 per cycle, so a well
    // without template still has 40 readings and loads like the others but has no rise to find.
    for (int cycle = 1; cycle <= 40; ++cycle)
      xml += "<adp><cyc>" + std::to_string(cycle) + "</cyc><fluor>" +
             std::to_string(1 + (std::isfinite(onset) ? 10 / (1 + std::exp(-(cycle - onset) / 1.5))
                                                      : 0.001 * cycle)) +
             "</fluor></adp>";
    return xml + "</data>";
  };
  // Turns copies into the onset of T: 1000 copies give 34 - 9.97 = 24.03, 100 give 27.36, 10 give
  // 30.68 and 300 give 25.77. Zero copies would need the logarithm of zero, so infinity is set
  // explicitly and marks the flat curve. IC gets its fixed onset in every well, the control
  // included.
  const auto well = [&](int id, const std::string& sample, double copies) {
    const double onset =
        copies > 0 ? 34 - std::log2(copies) : std::numeric_limits<double>::infinity();
    return "<react id='" + std::to_string(id) + "'><sample id='" + sample + "'/>" +
           curve("T", onset) + curve("IC", 22) + "</react>";
  };
  std::string samples;
  // Only the first entry spells out std::tuple; the braces of the others take their type from it.
  // Quantities are kept as text because they go into the XML unchanged.
  for (const auto& [id, type, copies] : {std::tuple{"S1000", "std", "1000"},
                                         {"S100", "std", "100"},
                                         {"S10", "std", "10"},
                                         {"U", "unkn", ""},
                                         {"N", "ntc", ""}}) {
    samples += std::string("<sample id='") + id + "'><type>" + type + "</type>";
    // Tests the first character, so the empty text of the unknown and the control writes no
    // quantity element at all rather than a quantity of zero.
    if (*copies)
      samples += std::string("<quantity><value>") + copies + "</value><unit>cop</unit></quantity>";
    samples += "</sample>";
  }
  std::string xml = "<?xml version='1.0'?><rdml xmlns='http://www.rdml.org' version='1.2'>" +
                    samples +
                    "<target id='T'><type>toi</type><dyeId id='FAM'/></target>"
                    "<target id='IC'><type>ref</type><dyeId id='HEX'/></target><experiment id='E'>";
  // Reaction ids count along the rows of a plate of 12 columns: 1 is A1, 13 = 12 + 1 is B1, 25 is
  // C1, 37 = 3 * 12 + 1 is D1 and 38 is D2. The tests use both forms, so moving a well here
  // changes the names and the result order they expect.
  for (const std::string& run : runs)
    xml += "<run id='" + run +
           "'><pcrFormat><rows>8</rows><columns>12</columns><rowLabel>ABC</rowLabel>"
           "<columnLabel>123</columnLabel></pcrFormat>" +
           well(1, "S1000", 1000) + well(2, "S1000", 1000) + well(13, "S100", 100) +
           well(14, "S100", 100) + well(25, "S10", 10) + well(26, "S10", 10) + well(37, "U", 300) +
           well(38, "N", 0) + "</run>";
  return xml + "</experiment></rdml>";
}

// Each test gets a fixture object of its own and with it a separate temporary folder, so the tests
// can reuse names such as plate.xml without seeing each other's files.
class CommandLineRdml : public ::testing::Test {
protected:
  TempDir dir;
};

// The cycler's export analysed well by well gives the TTPs of the same wells converted to run
// files, with the same settings (to 1e-9; in fact bit for bit).
TEST_F(CommandLineRdml, EveryWellOfTheCyclersExportMatchesItsConvertedRunFile) {
  std::vector<std::string> csvArgs = with({"analyze", "--set", "ParserDefaults=EasyQ"}, kSearch);
  // The files must be passed in ascending number, because the comparison below finds a well's run
  // file by its position in the output. The two digits of the format match the names on disk,
  // rnasep_01.csv to rnasep_12.csv.
  for (int i = 1; i <= 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "rnasep_%02d.csv", i);
    csvArgs.push_back(sourcePath(std::string("tests/data/rdml/runs/") + name).string());
  }
  const ProgramRun csv = runQuelt(csvArgs, dir.path());
  ASSERT_EQ(csv.status, 0) << csv.err;
  // The RDML side names just one target, so it needs the format with one reagent; the plain EasyQ
  // format also reads channel B and would demand a second target. The search settings are shared,
  // as different ones would move the TTPs.
  const ProgramRun rdml = runQuelt(with({"analyze", "--set", "ParserDefaults=EasyQ (1 reagent)",
                                         "--rdml", realRdml(), "--target-a", kTarget},
                                        kSearch),
                                   dir.path());
  ASSERT_EQ(rdml.status, 0) << rdml.err;
  const auto runs = lines(csv.out);
  const auto wells = lines(rdml.out);
  ASSERT_EQ(runs.size(), 12u);
  ASSERT_EQ(wells.size(), 24u);
  int found = 0;
  // Pairs well w with channel a or b of run w / 2. Well 9, for example, belongs to run 4, which is
  // rnasep_05.csv, and being odd to channel b. The RDML result always sits in channel a, since
  // each reaction is loaded alone.
  for (std::size_t w = 0; w < wells.size(); ++w) {
    const std::string& run = runs[w / 2];
    const std::string channel = w % 2 == 0 ? "a" : "b";
    SCOPED_TRACE(*jsonField(wells[w], "reaction"));
    EXPECT_EQ(jsonField(wells[w], "found_a"), jsonField(run, "found_" + channel));
    EXPECT_EQ(jsonField(wells[w], "ok"), "true");
    // Whether a rise was found has already been compared, so a well without one is skipped here:
    // it has no TTP to compare. Counting the rest keeps the test from passing when both sides find
    // nothing.
    if (jsonField(wells[w], "found_a") != "true") continue;
    ++found;
    EXPECT_NEAR_REL(jsonDouble(wells[w], "ttp_a"), jsonDouble(run, "ttp_" + channel), 1e-9);
  }
  EXPECT_EQ(found, 21); // the three no-template controls find nothing
  EXPECT_EQ(jsonField(wells[0], "sample_type"), "\"ntc\"");
  EXPECT_EQ(jsonField(wells[9], "reaction"), "\"B2\"");
  EXPECT_EQ(jsonField(wells[9], "well"), "\"B2\"");
  EXPECT_EQ(jsonField(wells[9], "sample"), "\"STD_RNase P_10000.0\"");
  EXPECT_EQ(jsonField(wells[9], "sample_type"), "\"std\"");
  EXPECT_EQ(jsonField(wells[9], "quantity"), "10000");
  EXPECT_EQ(jsonField(wells[3], "quantity"), "null");
  EXPECT_EQ(jsonField(wells[9], "file"), "\"" + realRdml() + "\"");
}

// Checks both forms of the listing: one JSON object a line on the real export, and the table for
// people on the generated plate, whose Cq values are known.
TEST_F(CommandLineRdml, TheListingShowsEveryReactionWithItsTargets) {
  const ProgramRun json = runQuelt({"rdml", "--json", realRdml()}, dir.path());
  ASSERT_EQ(json.status, 0) << json.err;
  const auto reactions = lines(json.out);
  ASSERT_EQ(reactions.size(), 24u);
  // The whole line is compared as text, which fixes the order of the keys and the number format as
  // well as the values. The Cq is written with 17 significant digits, enough for a double to be
  // read back exactly.
  EXPECT_EQ(reactions[9], "{\"experiment\": \"Standard Curve Example\", \"run\": \"Run001\", "
                          "\"reaction\": \"B2\", \"well\": \"B2\", \"sample\": "
                          "\"STD_RNase P_10000.0\", \"targets\": [{\"target\": \"RNase P\", "
                          "\"sample_type\": \"std\", \"quantity\": 10000, \"unit\": \"other\", "
                          "\"points\": 40, \"cq\": 26.874497999999999, \"excluded\": false, "
                          "\"problem\": null}]}");
  writeFile(dir / "plate.xml", duplexPlate());
  const ProgramRun table = runQuelt({"rdml", (dir / "plate.xml").string()}, dir.path());
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("experiment 'E', run 'Plate1' (--run Plate1): 8 reactions"),
            std::string::npos)
      << table.out;
  // Reaction 13 shows as B1 through the plate format, and the table rounds to two decimals: T was
  // written with a Cq of 34 - log2(100) - 3 = 24.356, IC with 22 - 3 = 19.
  EXPECT_NE(table.out.find("13        B1    S100    std   100 cop   T (40 points, Cq 24.36); "
                           "IC (40 points, Cq 19.00)"),
            std::string::npos)
      << table.out;
}

// Follows the path a user would take: analyse the plate, calibrate on its standards while saving
// the settings, then analyse the unknown with those settings. The last step depends on the file
// the second one writes.
TEST_F(CommandLineRdml, ADuplexPlateGivesRatiosAndAModelFromItsStandards) {
  writeFile(dir / "plate.xml", duplexPlate());
  // Value above the derivative's start-up wiggles, below its peaks (0.028 per second).
  const std::vector<std::string> plate = {"--set",      "ParserDefaults=EasyQ",
                                          "--set",      "SearchVal=0.005",
                                          "--rdml",     (dir / "plate.xml").string(),
                                          "--target-a", "T",
                                          "--target-b", "IC",
                                          "--json"};
  const ProgramRun analysed = runQuelt(with({"analyze"}, plate), dir.path());
  ASSERT_EQ(analysed.status, 0) << analysed.err;
  const auto wells = lines(analysed.out);
  ASSERT_EQ(wells.size(), 8u);
  EXPECT_EQ(jsonField(wells[2], "well"), "\"B1\"");
  EXPECT_EQ(jsonField(wells[2], "reaction"), "\"13\"");
  // Stops before the last well, the no-template control, whose T never rises and so gives no
  // ratio.
  for (std::size_t w = 0; w + 1 < wells.size(); ++w) {
    EXPECT_EQ(jsonField(wells[w], "found_ratio"), "true") << wells[w];
    EXPECT_NEAR_REL(jsonDouble(wells[w], "ratio"),
                    jsonDouble(wells[w], "ttp_a") / jsonDouble(wells[w], "ttp_b"), 1e-12);
  }
  EXPECT_GT(jsonDouble(wells[0], "ratio"), 1.0); // 1000 copies: T rises after IC
  // Well 4 is reaction 25 with 10 copies. Its T rises at 30.68 against 24.03 for 1000 copies while
  // IC stays at 22, so less template means a larger ratio.
  EXPECT_LT(jsonDouble(wells[0], "ratio"), jsonDouble(wells[4], "ratio"));

  const ProgramRun calibrated = runQuelt(
      with({"calibrate", "--save-settings", (dir / "cal.ini").string()}, plate), dir.path());
  ASSERT_EQ(calibrated.status, 0) << calibrated.err << calibrated.out;
  const std::string c = lines(calibrated.out).at(0);
  EXPECT_EQ(jsonField(c, "ok"), "true");
  EXPECT_EQ(jsonField(c, "sequence"), "\"" + (dir / "plate.xml").string() + "\"");
  // One row per quantity, in plate order, each the mean of its two standards.
  const std::string table = *jsonField(c, "table");
  // The rows keep the order in which the quantities first appear on the plate, 1000, 100, 10, and
  // the places after them are filled with zero pairs.
  EXPECT_EQ(table.rfind("[[1000, ", 0), 0u) << table;
  EXPECT_NE(table.find("[100, "), std::string::npos);
  EXPECT_NE(table.find("[10, "), std::string::npos);
  EXPECT_NE(table.find("[0, 0], [0, 0], [0, 0]]"), std::string::npos);
  // The ratio falls as the quantity grows, so the fitted gain has to be negative. The bound of
  // -0.001 also rejects a model that is practically flat.
  EXPECT_LT(jsonDouble(c, "gain"), -0.001);
  EXPECT_GT(jsonDouble(c, "r2"), 0.99);
  const std::string standards = *jsonField(c, "standards");
  // Every standard is one object, so counting opening braces counts the wells used: three
  // quantities in duplicate make six, and the unknown and the control are left out.
  EXPECT_EQ(std::count(standards.begin(), standards.end(), '{'), 6) << standards;
  EXPECT_TRUE(fs::exists(dir / "cal.ini"));

  // The unknown, estimated with the fitted model: about 300 copies.
  const ProgramRun unknown = runQuelt(
      with({"analyze", "--settings", (dir / "cal.ini").string(), "--reactions", "D1"}, plate),
      dir.path());
  ASSERT_EQ(unknown.status, 0) << unknown.err;
  // D1 is reaction 37, made with 300 copies and never part of the fit. The tolerance of 30 allows
  // an error of a tenth in the estimate.
  EXPECT_NEAR(jsonDouble(lines(unknown.out).at(0), "concentration"), 300, 30);
}

// Names from the file reach the terminal harmlessly and the JSON as valid text.
TEST_F(CommandLineRdml, ControlCharactersInTheFileNeverReachTheTerminal) {
  // The run and sample names carry escape sequences that would clear a terminal's screen and turn
  // its text red. The reaction has no data element, so this also shows that a reaction without
  // targets is still listed.
  writeFile(dir / "odd.xml", "<rdml version='1.1'><experiment id='E'><run id='R&#x1b;[2J'>"
                             "<react id='1'><sample id='S&#x1b;[31m'/></react></run>"
                             "</experiment></rdml>");
  const ProgramRun table = runQuelt({"rdml", (dir / "odd.xml").string()}, dir.path());
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out.find('\x1b'), std::string::npos);
  EXPECT_NE(table.out.find("run 'R\\x1b[2J'"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("S\\x1b[31m"), std::string::npos) << table.out;
  const ProgramRun json = runQuelt({"rdml", "--json", (dir / "odd.xml").string()}, dir.path());
  EXPECT_EQ(jsonField(json.out, "sample"), "\"S\\u001b[31m\"") << json.out;
}

// Two parts: reactions chosen with --reactions keep the order they were asked for, and a reaction
// that fails to load makes the exit status 1 without stopping the ones after it.
TEST_F(CommandLineRdml, ListedReactionsRunInTheirOrderAndOneThatCannotLoadExitsOne) {
  writeFile(dir / "plate.xml", duplexPlate());
  const ProgramRun run =
      runQuelt({"analyze", "--set", "ParserDefaults=EasyQ (1 reagent)", "--rdml",
                (dir / "plate.xml").string(), "--target-a", "T", "--reactions", "B1,1"},
               dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  const auto table = lines(run.out);
  ASSERT_EQ(table.size(), 4u) << run.out;
  EXPECT_EQ(table[0].rfind("reaction  well  sample  type  quantity  loaded  TTP A", 0), 0u);
  // The request B1,1 mixes a well name with a reaction id. B1 resolves to reaction 13 and comes
  // first, although reaction 1 precedes it on the plate.
  EXPECT_EQ(table[1].rfind("13        B1    S100    std   100       yes", 0), 0u) << table[1];
  EXPECT_EQ(table[2].rfind("1         A1    S1000   std   1000      yes", 0), 0u) << table[2];
  // Reaction 1 has a single reading and reaction 2 exactly ten, which places the pair around the
  // minimum: ten is enough, fewer is refused. The ten readings are all equal, so "ok" below means
  // that the reaction loaded, not that a rise was found.
  writeFile(
      dir / "short.xml",
      "<rdml version='1.1'><experiment id='E'><run id='R'><react id='1'><sample id='S'/>"
      "<data><tar id='T'/><adp><cyc>1</cyc><fluor>1</fluor></adp></data></react>"
      "<react id='2'><sample id='S'/><data><tar id='T'/>" +
          std::string("<adp><cyc>1</cyc><fluor>1</fluor></adp><adp><cyc>2</cyc><fluor>1</fluor>"
                      "</adp><adp><cyc>3</cyc><fluor>1</fluor></adp><adp><cyc>4</cyc><fluor>1"
                      "</fluor></adp><adp><cyc>5</cyc><fluor>1</fluor></adp><adp><cyc>6</cyc>"
                      "<fluor>1</fluor></adp><adp><cyc>7</cyc><fluor>1</fluor></adp><adp><cyc>8"
                      "</cyc><fluor>1</fluor></adp><adp><cyc>9</cyc><fluor>1</fluor></adp><adp>"
                      "<cyc>10</cyc><fluor>1</fluor></adp>") +
          "</data></react></run></experiment></rdml>");
  const ProgramRun failed =
      runQuelt({"analyze", "--set", "ParserDefaults=EasyQ (1 reagent)", "--rdml",
                (dir / "short.xml").string(), "--target-a", "T", "--json"},
               dir.path());
  EXPECT_EQ(failed.status, 1);
  const auto results = lines(failed.out);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(jsonField(results[0], "ok"), "false");
  EXPECT_EQ(jsonField(results[0], "messages"),
            "[{\"title\": \"Error\", \"text\": \"Reaction '1' has fewer than 10 data points for "
            "target 'T'\", \"detail\": \"\"}]");
  EXPECT_EQ(jsonField(results[1], "ok"), "true");
}

// A plate without a plate format: each well is its reaction's id, whatever it holds.
std::string plateOfWells(const std::vector<std::string>& wells) {
  // Callers pass arbitrary text as the reaction id, here used unescaped in an attribute, so it
  // must not contain an apostrophe, "<" or "&". All wells share one standard sample without a
  // quantity and the same curve, halfway up at cycle 20.
  std::string xml = "<rdml version='1.1'><sample id='S'><type>std</type></sample>"
                    "<experiment id='E'><run id='R'>";
  for (const std::string& well : wells) {
    xml += "<react id='" + well + "'><sample id='S'/><data><tar id='T'/>";
    for (int cycle = 1; cycle <= 40; ++cycle)
      xml += "<adp><cyc>" + std::to_string(cycle) + "</cyc><fluor>" +
             std::to_string(1 + 10 / (1 + std::exp(-(cycle - 20) / 1.5))) + "</fluor></adp>";
    xml += "</data></react>";
  }
  return xml + "</run></experiment></rdml>";
}

// Each reaction's results name it (Results.csv, results.json), and its folder and report are
// named for its well with "/" and a leading "." escaped, so no well leads out of DIR or to a
// name another reaction or a hidden file would have.
TEST_F(CommandLineRdml, AReactionsOutputsNameItsReactionAndEscapeItsWell) {
  writeFile(dir / "plate.xml", plateOfWells({"A/1", "../x", "tmp", "100%"}));
  // A file name that is only a leading dot and letters has no extension, so its stem is the whole
  // ".rdml". That puts a dot at the start of the folder name, the one place where a dot is
  // escaped.
  writeFile(dir / ".rdml", plateOfWells({"A1"}));
  const std::vector<std::string> args = {"analyze",
                                         "--set",
                                         "ParserDefaults=EasyQ (1 reagent)",
                                         "--export",
                                         (dir / "out").string(),
                                         "--target-a",
                                         "T",
                                         "--rdml"};
  const ProgramRun run = runQuelt(with(args, {(dir / "plate.xml").string()}), dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // Exports into the same folder as the run before; the listing below expects the folders of both,
  // so a second export must not clear the first.
  const ProgramRun hidden = runQuelt(with(args, {(dir / ".rdml").string()}), dir.path());
  ASSERT_EQ(hidden.status, 0) << hidden.err;
  std::set<std::string> folders;
  for (const auto& entry : fs::directory_iterator(dir / "out"))
    folders.insert(entry.path().filename().string());
  // "/" becomes %2F and "%" itself becomes %25; without the latter a well named "A%2F1" would land
  // in the folder of "A/1". The dots of "../x" stay, since they follow "plate_" and with the slash
  // escaped they no longer form a path. A set is used because directory iteration has no fixed
  // order.
  EXPECT_EQ(folders, (std::set<std::string>{"plate_A%2F1", "plate_..%2Fx", "plate_tmp",
                                            "plate_100%25", "%2Erdml_A1"}));

  const std::string csv = readFile(dir / "out/plate_A%2F1/Results.csv");
  const auto rows = lines(csv);
  ASSERT_EQ(rows.size(), 3u) << csv;
  const std::string reactionColumns = ",experiment,run,reaction,well,sample,sample_type,target";
  EXPECT_TRUE(rows[0].ends_with(reactionColumns)) << rows[0];
  EXPECT_TRUE(rows[1].ends_with(",E,R,A/1,A/1,S,std,T")) << rows[1];
  // The second row is that of channel B, which the format with one reagent does not read. It still
  // names the experiment, reaction, well and sample, but its run, sample type and target are
  // empty, just as run_b and sample_type_b are null in the JSON.
  EXPECT_TRUE(rows[2].ends_with(",E,,A/1,A/1,S,,")) << rows[2];
  const std::string json = readFile(dir / "out/plate_A%2F1/results.json");
  for (const auto& [key, value] : {std::pair{"experiment", "\"E\""},
                                   {"run", "\"R\""},
                                   {"run_b", "null"},
                                   {"reaction", "\"A/1\""},
                                   {"well", "\"A/1\""},
                                   {"sample", "\"S\""},
                                   {"sample_type", "\"std\""},
                                   {"sample_type_b", "null"}})
    EXPECT_EQ(jsonField(json, key), value) << key << " in " << json;
  EXPECT_TRUE(json.ends_with(",\n  \"targets\": [\"T\"]\n}\n")) << json;

  // A run file's results have none of the reaction's columns and keys.
  const ProgramRun file = runQuelt({"analyze", "--export", (dir / "runs").string(),
                                    sourcePath("examples/mq741_run.csv").string()},
                                   dir.path());
  ASSERT_EQ(file.status, 0) << file.err;
  const std::string runCsv = readFile(dir / "runs/mq741_run/Results.csv");
  EXPECT_TRUE(lines(runCsv).at(0).ends_with(",range_low,range_high")) << runCsv;
  // jsonField gives an empty optional when the key is absent, which is stricter than a null value:
  // the key must not be written at all.
  EXPECT_FALSE(jsonField(readFile(dir / "runs/mq741_run/results.json"), "well"));
}

// Covers a file that does not exist, one that starts with the zip signature but holds no archive,
// and one that is well-formed XML with the wrong root element.
TEST_F(CommandLineRdml, AFileThatCannotBeReadExitsOneWithItsMessage) {
  writeFile(dir / "broken.rdml", "PK\x03\x04 not really a zip archive");
  writeFile(dir / "html.xml", "<html><body/></html>");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"rdml", (dir / "missing.rdml").string()},
       "missing.rdml: The RDML file could not be opened"},
      {{"rdml", (dir / "broken.rdml").string()}, "The RDML archive could not be read ("},
      {{"analyze", "--set", "ParserDefaults=EasyQ (1 reagent)", "--rdml",
        (dir / "html.xml").string(), "--target-a", "T", "--json"},
       "This file is not an RDML document (its XML starts with <html>)"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = runQuelt(c.args, dir.path());
    EXPECT_EQ(run.status, 1);
    // Standard output has to stay empty even with --json, so a script reading it never mistakes a
    // failure for a result.
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(run.err.rfind("Error: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST_F(CommandLineRdml, HelpNamesTheRdmlCommandAndOptions) {
  const ProgramRun help = runQuelt({"--help"}, dir.path());
  // Looks for each piece separately, so the help text can be laid out anew as long as the command
  // and its options are still named.
  for (const char* word : {"quelt-analysis rdml", "--rdml FILE.rdml", "--target-a NAME",
                           "--target-b NAME", "--run ID", "--reactions ID"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

TEST_F(CommandLineRdml, ChoicesTheFileCannotMeetAreUsageErrors) {
  writeFile(dir / "plate.xml", duplexPlate());
  const std::string plate = (dir / "plate.xml").string();
  // Cases about a missing target, run or reaction use the format with one reagent; otherwise the
  // unnamed second target would be reported instead, as the case without this setting shows.
  const std::vector<std::string> oneReagent = {"--set", "ParserDefaults=EasyQ (1 reagent)"};
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  // The files run.csv and n.csv are never created, so these cases also show that a wrong
  // combination of options is reported rather than a file that cannot be opened. The cases naming
  // target X, run Plate2 and reaction H12 can only be decided once the document has been read, and
  // their messages list what it does offer.
  const std::vector<Case> cases = {
      {{"analyze", "--rdml", plate}, "--rdml needs --target-a NAME"},
      {{"analyze", "--target-a", "T", "run.csv"},
       "--target-a, --target-b, --run and --reactions go with --rdml"},
      {{"analyze", "--rdml", plate, "--target-a", "T", "run.csv"},
       "analyze takes either files or --rdml, not both"},
      {{"analyze", "--rdml", plate, "--target-a", "T", "--negative", "n.csv"},
       "--negative does not go with --rdml"},
      {{"calibrate", "--rdml", plate, "--target-a", "T"}, "calibrate --rdml needs --target-b NAME"},
      {{"rdml"}, "rdml needs exactly one RDML file"},
      {{"rdml", "--set", "FilterOrder=2", plate}, "option '--set' does not go with 'rdml'"},
      {{"analyze", "--rdml", plate, "--target-a", "T", "--reactions", "1,,2"},
       "--reactions takes ID,ID,..., not '1,,2'"},
      {with({"analyze", "--rdml", plate, "--target-a", "X"}, oneReagent),
       "The RDML file has no data for target 'X' (its targets: 'T', 'IC')"},
      {{"analyze", "--rdml", plate, "--target-a", "T"},
       "The column format reads channel B: name a target for it"},
      {with({"analyze", "--rdml", plate, "--target-a", "T", "--run", "Plate2"}, oneReagent),
       "The RDML file has no run 'Plate2' (its runs: 'Plate1')"},
      {with({"analyze", "--rdml", plate, "--target-a", "T", "--reactions", "H12"}, oneReagent),
       "Run 'Plate1' has no reaction 'H12'"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(isUsageError(runQuelt(c.args, dir.path()), c.reason));

  // The same plate in two runs: the runs are listed, and naming one resolves it.
  writeFile(dir / "two.xml", duplexPlate({"Plate1", "Plate2"}));
  EXPECT_TRUE(isUsageError(
      runQuelt(
          with({"analyze", "--rdml", (dir / "two.xml").string(), "--target-a", "T"}, oneReagent),
          dir.path()),
      "Target 'T' has data in several runs: 'Plate1', 'Plate2'; choose one of them"));
  // Both runs hold the same eight reactions, so a count of 8 rather than 16 shows that only the
  // chosen run was analysed.
  const ProgramRun chosen = runQuelt(with({"analyze", "--rdml", (dir / "two.xml").string(),
                                           "--target-a", "T", "--run", "Plate2", "--json"},
                                          oneReagent),
                                     dir.path());
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_EQ(lines(chosen.out).size(), 8u);
}

// The reaction's data for the target in the first run of a written RDML file.
const importing::rdml::TargetData& dataOf(const importing::rdml::Document& doc,
                                          std::size_t reaction, const std::string& target) {
  // Bad indexes and a missing target both throw, which fails the test with a message instead of
  // dereferencing a null pointer. The result is a reference, so callers keep the document in a
  // local variable for as long as they use it.
  const auto* data = doc.experiments.at(0).runs.at(0).reactions.at(reaction).find(target);
  if (!data) throw std::runtime_error("no data for " + target);
  return *data;
}

importing::rdml::Document readWritten(const fs::path& path) {
  // The reader returns either a document or a problem. A problem becomes an exception carrying its
  // text, so callers can work with the document directly; the document is moved out of the result
  // to avoid copying every reading.
  auto read = importing::rdml::readFile(path.string());
  if (auto* problem = std::get_if<importing::rdml::Problem>(&read))
    throw std::runtime_error(problem->text);
  return std::get<importing::rdml::Document>(std::move(read));
}

// Run files written as RDML and read back: one reaction per run file with the run's readings,
// each TTP its target's Cq, and the same TTPs when the written file is analysed again.
TEST_F(CommandLineRdml, RunFilesExportedAsRdmlReadBackWithTheirCurvesAndCq) {
  std::vector<std::string> runs;
  for (const char* name : {"rnasep_01.csv", "rnasep_05.csv", "rnasep_12.csv"})
    runs.push_back(sourcePath(std::string("tests/data/rdml/runs/") + name).string());
  const std::vector<std::string> settings = with({"--set", "ParserDefaults=EasyQ"}, kSearch);
  // The run files are appended last, after all options and their values. The settings are kept
  // apart from them because the second analysis repeats the settings with the RDML file as its
  // input.
  const ProgramRun csv = runQuelt(
      with(with({"analyze", "--export-rdml", (dir / "runs.rdml").string()}, settings), runs),
      dir.path());
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto results = lines(csv.out);
  ASSERT_EQ(results.size(), 3u);

  const importing::rdml::Document doc = readWritten(dir / "runs.rdml");
  EXPECT_EQ(doc.version, "1.3");
  ASSERT_EQ(doc.experiments.at(0).runs.at(0).reactions.size(), 3u);
  for (std::size_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(runs[r]);
    EXPECT_EQ(doc.experiments[0].runs[0].reactions[r].sample, fs::path(runs[r]).filename());
    // The written document names its targets after the channels, A and B, and the second analysis
    // below has to ask for them by these names.
    for (const auto& [target, key] : {std::pair{"A", "ttp_a"}, std::pair{"B", "ttp_b"}}) {
      const auto& data = dataOf(doc, r, target);
      EXPECT_EQ(data.points.size(), 40u);
      EXPECT_EQ(data.points[4].cycle, 5.0); // the time column's minutes
      // A Cq is compared exactly, not within a tolerance: both the JSON and the RDML file must
      // write enough digits to restore the same double. A channel without a rise must have no Cq
      // rather than a zero or a placeholder.
      if (jsonField(results[r], std::string("found_") + (target[0] == 'A' ? "a" : "b")) == "true")
        EXPECT_EQ(*data.cq, jsonDouble(results[r], key)); // minutes per cycle: 1
      else
        EXPECT_FALSE(data.cq.has_value());
    }
  }

  const ProgramRun again = runQuelt(with({"analyze", "--rdml", (dir / "runs.rdml").string(),
                                          "--target-a", "A", "--target-b", "B"},
                                         settings),
                                    dir.path());
  ASSERT_EQ(again.status, 0) << again.err;
  const auto reread = lines(again.out);
  ASSERT_EQ(reread.size(), 3u);
  // Compares the fields as text, so values must agree to the last digit. The ratio is included
  // because it depends on both channels having come back.
  for (std::size_t r = 0; r < 3; ++r)
    for (const std::string key : {"found_a", "ttp_a", "found_b", "ttp_b", "ratio"})
      EXPECT_EQ(jsonField(reread[r], key), jsonField(results[r], key)) << r << " " << key;
}

// The cycler's export written back: every reaction kept, each analysed well's Cq the TTP in
// cycles, and analysing the written file gives the same TTPs.
TEST_F(CommandLineRdml, AnRdmlFileIsWrittenBackWithTheTtpsAsItsCq) {
  const std::vector<std::string> args = with(
      {"analyze", "--set", "ParserDefaults=EasyQ (1 reagent)", "--target-a", kTarget}, kSearch);
  const ProgramRun first =
      runQuelt(with(args, {"--rdml", realRdml(), "--export-rdml", (dir / "back.rdml").string()}),
               dir.path());
  ASSERT_EQ(first.status, 0) << first.err;
  const importing::rdml::Document original = readWritten(realRdml());
  const importing::rdml::Document back = readWritten(dir / "back.rdml");
  // Writing back keeps the version of the source document, whereas a document made from run files
  // is created as 1.3.
  EXPECT_EQ(back.version, "1.0");
  const auto wells = lines(first.out);
  ASSERT_EQ(wells.size(), 24u);
  for (std::size_t w = 0; w < wells.size(); ++w) {
    // Reactions are matched by position, which relies on the program reporting them in document
    // order and on the written file keeping that order.
    const auto& data = dataOf(back, w, kTarget);
    const auto& before = dataOf(original, w, kTarget);
    ASSERT_EQ(data.points.size(), before.points.size());
    EXPECT_EQ(data.points.back().fluorescence, before.points.back().fluorescence);
    if (jsonField(wells[w], "found_a") == "true")
      EXPECT_EQ(*data.cq, jsonDouble(wells[w], "ttp_a")) << w; // one cycle is one minute
    else
      EXPECT_FALSE(data.cq.has_value()) << w; // the cycler's 40 replaced by "not available"
  }
  // The arguments are the same as in the first run apart from the input, so a difference in TTP
  // can only come from what was written.
  const ProgramRun second =
      runQuelt(with(args, {"--rdml", (dir / "back.rdml").string()}), dir.path());
  ASSERT_EQ(second.status, 0) << second.err;
  const auto rewells = lines(second.out);
  ASSERT_EQ(rewells.size(), 24u);
  for (std::size_t w = 0; w < wells.size(); ++w)
    EXPECT_EQ(jsonField(rewells[w], "ttp_a"), jsonField(wells[w], "ttp_a")) << w;
}

TEST_F(CommandLineRdml, AnRdmlFileThatCannotBeWrittenExitsOne) {
  // A folder already standing at the output path makes the write fail whatever rights the test
  // runs with, which a read-only file would not do for a privileged user.
  fs::create_directory(dir / "taken.rdml");
  const ProgramRun run = runQuelt(with({"analyze", "--set", "ParserDefaults=EasyQ (1 reagent)",
                                        "--rdml", realRdml(), "--target-a", kTarget, "--reactions",
                                        "B2", "--export-rdml", (dir / "taken.rdml").string()},
                                       kSearch),
                                  dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write '" + (dir / "taken.rdml").string() + "'"), std::string::npos)
      << run.err;
  EXPECT_EQ(lines(run.out).size(), 1u); // the reaction's result is still reported
  EXPECT_TRUE(isUsageError(runQuelt({"calibrate", "--export-rdml", "x.rdml", "seq.cal"}),
                           "option '--export-rdml' does not go with 'calibrate'"));
}

} // namespace
} // namespace quelt::test
