// Outputs that never lie: no output written over an input, standard output that fails is a failed
// command, and an RDML file written whole, readable by standard XML parsers, or not at all. Each
// case: what the program says, and what stayed as it was.

#include "child_process.h"
#include "json_fields.h"
#include "run_program.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quelt::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kOneReagent = {"--set", "ParserDefaults=EasyQ (1 reagent)", "--set",
                                              "SearchVal=0.0005"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The program run by the shell after the shell commands given (redirections, limits).
ProgramRun runAfter(const std::string& shell, const std::vector<std::string>& args,
                    const fs::path& folder) {
  // The shell is the machine's own; the program after it runs as every test runs it.
  std::vector<std::string> words = emulatorWords();
  words.push_back(QUELT_EXECUTABLE);
  const ChildRun child =
      runHostChild("/bin/sh", std::chrono::seconds(300),
                   with(with({"-c", shell + " exec \"$0\" \"$@\"", words.front()},
                             std::vector<std::string>(words.begin() + 1, words.end())),
                        args),
                   folder);
  return {child.status, child.out, child.err};
}

class CommandLineOutputs : public ::testing::Test {
protected:
  void SetUp() override {
    fs::copy_file(sourcePath("examples/mq741_run.csv"), dir / "run.csv");
    fs::create_symlink("run.csv", dir / "link.csv");
    fs::create_hard_link(dir / "run.csv", dir / "hard.csv");
    for (const char* run : {"dil_1e1.csv", "dil_1e2.csv", "dil_1e3.csv"})
      fs::copy_file(sourcePath(std::string("examples/dilution/") + run), dir / run);
    writeFile(dir / "seq.cal", "10,dil_1e1.csv\n100,dil_1e2.csv\n1000,dil_1e3.csv\n");
    fs::copy_file(sourcePath("tests/data/rdml/qpcr_rnasep_standards.rdml"), dir / "plate.rdml");
    ASSERT_EQ(
        runQuelt({"settings", "--set", "FilterOrder=3", "--save", "mine.ini"}, dir.path()).status,
        0);
  }

  std::vector<std::string> plate(const std::vector<std::string>& more = {}) {
    return with(with(kOneReagent, {"--rdml", "plate.rdml", "--target-a", "RNase P"}), more);
  }

  TempDir dir;
};

TEST_F(CommandLineOutputs, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsDone) {
  fs::create_directories(dir / "out" / "QUELT");
  fs::copy_file(dir / "run.csv", dir / "out" / "QUELT" / "QUELT.csv");
  writeFile(dir / "default.ini", readFile(dir / "mine.ini"));
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {{"analyze", "--export-rdml", "run.csv", "run.csv"},
       "--export-rdml would write over the input file 'run.csv'"},
      {{"analyze", "--export-rdml", "link.csv", "run.csv"},
       "--export-rdml would write over the input file 'link.csv'"},
      {{"analyze", "--export-rdml", "hard.csv", "link.csv"},
       "--export-rdml would write over the input file 'hard.csv'"},
      {with({"analyze"}, plate({"--export-rdml", "plate.rdml"})),
       "--export-rdml would write over the input file 'plate.rdml'"},
      {{"analyze", "--settings", "mine.ini", "--export-rdml", "mine.ini", "run.csv"},
       "--export-rdml would write over the input file 'mine.ini'"},
      {{"analyze", "--export-rdml", "default.ini", "run.csv"},
       "--export-rdml would write over the input file 'default.ini'"},
      {{"analyze", "--export", "out", "run.csv", "out/QUELT/QUELT.csv"},
       "--export would write over the input file 'out/QUELT/QUELT.csv'"},
      {{"calibrate", "--save-settings", "seq.cal", "seq.cal"},
       "--save-settings would write over the input file 'seq.cal'"},
      {{"calibrate", "--save-settings", "dil_1e2.csv", "seq.cal"},
       "--save-settings would write over the input file 'dil_1e2.csv'"},
      {with({"calibrate", "--target-b", "RNase P", "--save-settings", "plate.rdml"}, plate()),
       "--save-settings would write over the input file 'plate.rdml'"},
  };
  std::vector<std::pair<fs::path, std::string>> before;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
    if (entry.is_regular_file()) before.emplace_back(entry.path(), readFile(entry.path()));
  for (const Case& c : cases)
    EXPECT_TRUE(isUsageError(runQuelt(c.args, dir.path()), c.reason)) << c.reason;
  for (const auto& [file, content] : before)
    EXPECT_EQ(readFile(file), content) << file;
  EXPECT_FALSE(fs::exists(dir / "out" / "run"));

  // A settings file read as settings is brought up to date by saving over it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"settings", "--settings", "mine.ini", "--set", "FilterOrder=5",
                                 "--save", "mine.ini"},
        std::vector<std::string>{"settings", "--set", "FilterOrder=6", "--save", "default.ini"}}) {
    const ProgramRun saved = runQuelt(args, dir.path());
    EXPECT_EQ(saved.status, 0) << saved.err;
  }
  EXPECT_NE(readFile(dir / "mine.ini").find("Filter order = 5"), std::string::npos);
  EXPECT_NE(readFile(dir / "default.ini").find("Filter order = 6"), std::string::npos);
}

// Every command that writes to standard output: a full disk or a closed output is exit status 1
// with one line on standard error; a command that writes nothing there loses nothing.
TEST_F(CommandLineOutputs, AStandardOutputThatFailsIsAFailedCommand) {
  const std::vector<std::vector<std::string>> commands = {
      {"--help"},
      {"--version"},
      {"analyze", "run.csv"},
      {"analyze", "--json", "run.csv", "dil_1e1.csv"},
      with({"analyze", "--json"}, plate()),
      with({"analyze"}, plate({"--reactions", "B2"})),
      {"rdml", "plate.rdml"},
      {"rdml", "--json", "plate.rdml"},
      {"calibrate", "seq.cal"},
      {"calibrate", "--json", "seq.cal"},
  };
  const std::vector<std::pair<std::string, std::string>> outputs = {
      {"exec >/dev/full;", "No space left on device"}, {"exec >&-;", "Bad file descriptor"}};
  for (const auto& [shell, reason] : outputs)
    for (const auto& args : commands) {
      const ProgramRun run = runAfter(shell, args, dir.path());
      EXPECT_EQ(run.status, 1) << shell << " " << args[0] << " " << args.back();
      EXPECT_EQ(run.err, "quelt-analysis: cannot write to standard output: " + reason + "\n")
          << shell << " " << args[0] << " " << args.back();
    }
  const ProgramRun saved = runAfter("exec >&-;", {"settings", "--save", "s.ini"}, dir.path());
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_TRUE(fs::exists(dir / "s.ini"));

  // With standard output closed no file the command writes takes its place: the RDML file is
  // whole and only the results are lost.
  const ProgramRun closed = runAfter(
      "exec >&-;", {"analyze", "--json", "--export-rdml", "out.rdml", "run.csv"}, dir.path());
  EXPECT_EQ(closed.status, 1);
  const ProgramRun listed = runQuelt({"rdml", "--json", "out.rdml"}, dir.path());
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(lines(listed.out).size(), 1u);
}

// A write-back that cannot be finished (the file grows beyond what the system allows), or whose
// document standard parsers would refuse, exits 1 with its reason; the file there stays.
TEST_F(CommandLineOutputs, AnRdmlFileIsWrittenWholeOrNotAtAll) {
  writeFile(
      dir / "lenient.xml",
      "<rdml version='1.1'><sample id='S&#1;'/><experiment id='E'><run id='R'><react id='1'>"
      "<sample id='S&#1;'/><data><tar id='T'/>" +
          [] {
            std::string points;
            for (int c = 1; c <= 40; ++c)
              points += "<adp><cyc>" + std::to_string(c) + "</cyc><fluor>" +
                        std::to_string(1.0 + (c > 20 ? c - 20 : 0)) + "</fluor></adp>";
            return points;
          }() +
          "</data></react></run></experiment></rdml>");
  struct Case {
    std::string shell;
    std::vector<std::string> args; // then --export-rdml OUT
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"ulimit -f 20; trap '' XFSZ;", with({"analyze"}, plate({"--reactions", "B2"})),
       "File too large"},
      {"", with(with({"analyze"}, kOneReagent), {"--rdml", "lenient.xml", "--target-a", "T"}),
       "the RDML document to write is not well-formed XML (reference to invalid character "
       "number at line "},
  };
  for (const Case& c : cases)
    for (const std::string out : {"back.rdml", "back.xml"}) {
      writeFile(dir / out, "the old file");
      const ProgramRun run =
          runAfter(c.shell, with(c.args, {"--json", "--export-rdml", out}), dir.path());
      EXPECT_EQ(run.status, 1) << out << " " << c.reason;
      EXPECT_EQ(lines(run.out).size(), 1u) << "the reaction's result is still given";
      EXPECT_NE(run.err.find("quelt-analysis: cannot write '" + out + "': " + c.reason),
                std::string::npos)
          << run.err;
      EXPECT_EQ(readFile(dir / out), "the old file");
    }
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".quelt-tmp"), std::string::npos);
}

// Run files named with control characters and bytes that are not UTF-8: the RDML file written
// from them reads with Python's XML parser and with the program, each name written as the
// command line shows it; Results.csv holds valid UTF-8 as results.json does.
TEST_F(CommandLineOutputs, NamesFromFilesMakeRdmlThatStandardParsersRead) {
  const std::vector<std::string> names = {"bell\x07.csv", "caf\xe9.csv", "esc\x1b[2J & <b>.csv"};
  std::vector<std::string> args = {"analyze",  "--json",        "--export",
                                   "exported", "--export-rdml", "named.rdml"};
  for (const std::string& name : names) {
    fs::copy_file(dir / "run.csv", dir / name);
    args.push_back(name);
  }
  const ProgramRun run = runQuelt(args, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const ChildRun python =
      runHostChild("/usr/bin/python3", std::chrono::seconds(60),
                   {sourcePath("tools/rdml_etree_check.py").string(), "named.rdml"}, dir.path());
  ASSERT_EQ(python.status, 0) << python.err;
  EXPECT_EQ(*jsonField(python.out, "samples"),
            R"(["bell\\x07.csv", "caf\\xe9.csv", "esc\\x1b[2J & <b>.csv"])");
  const ProgramRun listed = runQuelt({"rdml", "--json", "named.rdml"}, dir.path());
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(jsonField(lines(listed.out).at(1), "sample"), R"("caf\\xe9.csv")");
  const std::string csv = readFile(dir / "exported" / "caf\xe9" / "Results.csv");
  EXPECT_NE(csv.find("caf\xef\xbf\xbd.csv"), std::string::npos) << csv;
  EXPECT_EQ(csv.find("caf\xe9"), std::string::npos);
}

// A plate whose reaction 2 holds a number out of range: only that reaction cannot be analysed,
// and its message names it.
TEST_F(CommandLineOutputs, ANumberThatCannotBeReadSpoilsOnlyItsReaction) {
  std::string reactions;
  for (int r = 1; r <= 3; ++r) {
    reactions += "<react id='" + std::to_string(r) + "'><sample id='S'/><data><tar id='T'/>";
    for (int c = 1; c <= 40; ++c)
      reactions += "<adp><cyc>" + std::to_string(c) + "</cyc><fluor>" +
                   (r == 2 && c == 30 ? std::string("1e400")
                                      : std::to_string(1.0 + 10.0 / (1 + std::exp(24.0 - c)))) +
                   "</fluor></adp>";
    reactions += "</data></react>";
  }
  writeFile(dir / "spoiled.xml", "<rdml version='1.1'><experiment id='E'><run id='R'>" + reactions +
                                     "</run></experiment></rdml>");
  const std::string problem = "The RDML document has a number it cannot read: <fluor> '1e400' "
                              "(reaction '2' of run 'R', target 'T')";
  const ProgramRun listed = runQuelt({"rdml", "spoiled.xml"}, dir.path());
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("T (cannot be read)"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find(problem), std::string::npos) << listed.out;

  const ProgramRun run = runQuelt(
      with(with({"analyze", "--json"}, kOneReagent), {"--rdml", "spoiled.xml", "--target-a", "T"}),
      dir.path());
  EXPECT_EQ(run.status, 1);
  const auto results = lines(run.out);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(jsonField(results[0], "ok"), "true");
  EXPECT_EQ(jsonField(results[1], "ok"), "false");
  EXPECT_EQ(jsonField(results[1], "messages"),
            "[{\"title\": \"Error\", \"text\": \"Reaction '2' has data for target 'T' that cannot "
            "be read\", \"detail\": \"" +
                problem + "\"}]");
  EXPECT_EQ(jsonField(results[2], "ok"), "true");
}

// Documents beyond what the program holds are refused with the limit they pass, quickly and with
// short messages, however large the text that passes it.
TEST_F(CommandLineOutputs, DocumentsBeyondTheLimitsAreRefusedWithShortMessages) {
  std::string deep;
  for (int level = 0; level < 100; ++level)
    deep += "<n>";
  writeFile(dir / "deep.xml", "<rdml>" + deep + "</rdml>");
  writeFile(dir / "long id.xml", "<rdml><experiment id='E'><run id='R'><react id='" +
                                     std::string(50u << 20, 'x') + "'/></run></experiment></rdml>");
  std::string tiny = "<rdml>";
  tiny.reserve(65u << 20);
  for (int i = 0; i < 16'000'000; ++i)
    tiny += "<a/>";
  writeFile(dir / "tiny.xml", tiny + "</rdml>");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"deep.xml", "The RDML document nests elements more than 100 deep; it is not read"},
      {"long id.xml", "The RDML document has a <react> id longer than 1024 bytes (run 'R')"},
      {"tiny.xml",
       "The RDML document holds more than 16,000,000 elements and texts; it is not read"},
  };
  for (const auto& [file, message] : cases) {
    const ProgramRun run = runQuelt({"rdml", "--json", file}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(run.err, "Error: " + file + ": " + message + "\n");
  }
}

} // namespace
} // namespace quelt::test
