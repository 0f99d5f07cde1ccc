// What the command line writes: export folders inside DIR only, never through a link, and every
// failed write in the exit status and on standard error.

#include "json_fields.h"
#include "run_program.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

namespace quelt::test {
namespace {

namespace fs = std::filesystem;

const char* const kRefusedType = "it is a device, a pipe or a socket, not a regular file";

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class CommandLineWrites : public ::testing::Test {
protected:
  // A copy of the example run under another name.
  std::string run(const fs::path& name) {
    fs::create_directories((dir / name).parent_path());
    fs::copy_file(sourcePath("examples/mq741_run.csv"), dir / name);
    return (dir / name).string();
  }

  TempDir dir;
};

// "..csv" and "...csv" would name DIR itself and its parent; runs of one name in one call would
// overwrite each other.
TEST_F(CommandLineWrites, EveryRunGetsItsOwnFolderInsideTheExportFolder) {
  const std::vector<std::string> runs = {run("in/..csv"), run("in/...csv"), run("a/run.csv"),
                                         run("b/run.csv"), run("in/run (2).csv")};
  std::vector<std::string> args = {"analyze", "--export", (dir / "out").string()};
  args.insert(args.end(), runs.begin(), runs.end());
  const ProgramRun analysed = runQuelt(args, dir.path());
  ASSERT_EQ(analysed.status, 0) << analysed.err;
  EXPECT_EQ(namesIn(dir / "out"),
            (std::set<std::string>{"..csv", "...csv", "run", "run (2)", "run (3)"}));
  // Seven stage files, Results.csv and results.json.
  for (const std::string& folder : namesIn(dir / "out"))
    EXPECT_EQ(namesIn(dir / "out" / folder).size(), 9u) << folder;
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"a", "b", "in", "out"}));
}

TEST_F(CommandLineWrites, ExportFollowsNoLinkAndReportsEveryFileItCannotWrite) {
  const std::string good = run("mq741_run.csv");
  // A link where the run's folder goes: nothing is written through it.
  fs::create_directories(dir / "elsewhere");
  fs::create_directories(dir / "linked");
  fs::create_directory_symlink(dir / "elsewhere", dir / "linked" / "mq741_run");
  const ProgramRun linked = runQuelt({"analyze", "--export", "linked", good}, dir.path());
  EXPECT_EQ(linked.status, 1);
  EXPECT_NE(linked.err.find("Error: Could not create the export folder linked/mq741_run"),
            std::string::npos)
      << linked.err;
  EXPECT_NE(linked.err.find("cannot write 'linked/mq741_run': it is a symbolic link"),
            std::string::npos)
      << linked.err;
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));

  // A link at a file is replaced, a pipe is refused without waiting for a reader; the other
  // files are written.
  fs::create_directories(dir / "out" / "mq741_run");
  writeFile(dir / "victim.csv", "not yours");
  fs::create_symlink(dir / "victim.csv", dir / "out" / "mq741_run" / "QUELT.csv");
  ASSERT_EQ(::mkfifo((dir / "out" / "mq741_run" / "Filtered.csv").c_str(), 0666), 0);
  const ProgramRun piped = runQuelt({"analyze", "--json", "--export", "out", good}, dir.path());
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(jsonField(piped.out, "ok"), "true");
  EXPECT_NE(piped.out.find("Could not write export file to disk"), std::string::npos);
  EXPECT_NE(
      piped.err.find(std::string("cannot write 'out/mq741_run/Filtered.csv': ") + kRefusedType),
      std::string::npos)
      << piped.err;
  EXPECT_EQ(readFile(dir / "victim.csv"), "not yours");
  EXPECT_FALSE(fs::is_symlink(dir / "out" / "mq741_run" / "QUELT.csv"));
  EXPECT_TRUE(fs::is_fifo(dir / "out" / "mq741_run" / "Filtered.csv"));
  EXPECT_EQ(namesIn(dir / "out" / "mq741_run").size(), 9u);
}

TEST_F(CommandLineWrites, AFailedSettingsSaveExitsOne) {
  ASSERT_EQ(::mkfifo((dir / "pipe.ini").c_str(), 0666), 0);
  fs::create_directory(dir / "folder.ini");
  const ProgramRun settings = runQuelt({"settings", "--save", "pipe.ini"}, dir.path());
  EXPECT_EQ(settings.status, 1);
  EXPECT_NE(settings.err.find("Error: Could not write settings to disk"), std::string::npos);
  EXPECT_NE(settings.err.find(std::string("cannot write 'pipe.ini': ") + kRefusedType),
            std::string::npos)
      << settings.err;

  const ProgramRun calibrated = runQuelt({"calibrate", "--json", "--save-settings", "folder.ini",
                                          sourcePath("examples/dilution/dilution.cal").string()},
                                         dir.path());
  EXPECT_EQ(calibrated.status, 1);
  EXPECT_EQ(jsonField(calibrated.out, "ok"), "true"); // the model was fitted, but not saved
  EXPECT_NE(calibrated.out.find("Could not write settings to disk"), std::string::npos);
  EXPECT_NE(calibrated.err.find("cannot write 'folder.ini': it is a folder"), std::string::npos)
      << calibrated.err;
  EXPECT_TRUE(fs::is_fifo(dir / "pipe.ini"));
  EXPECT_TRUE(fs::is_empty(dir / "folder.ini"));
}

TEST_F(CommandLineWrites, DoubleDashEndsTheOptions) {
  run("--json");
  const ProgramRun analysed = runQuelt({"analyze", "--", "--json"}, dir.path());
  ASSERT_EQ(analysed.status, 0) << analysed.err;
  EXPECT_EQ(analysed.out.rfind("file ", 0), 0u) << analysed.out; // the table, not JSON
  EXPECT_NE(analysed.out.find("--json"), std::string::npos);
}

// A name may hold any bytes: JSON stays valid UTF-8, and the terminal never receives a control
// character from it.
TEST_F(CommandLineWrites, NamesWithControlCharactersAndBrokenUtf8AreShownSafely) {
  const std::string name = run("colour\x1b[31m\xff\xc3\xa9.csv");
  const ProgramRun json = runQuelt({"analyze", "--json", name}, dir.path());
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(jsonField(json.out, "file"),
            "\"" + (dir / "colour\\u001b[31m\xef\xbf\xbd\xc3\xa9.csv").string() + "\"");

  writeFile(dir / "neg\x07.csv", "");
  const ProgramRun table = runQuelt({"analyze", "--set", "Columns=950,4|4:1,2,4,1,3,4,1,2,4,1,3,4",
                                     "--negative", (dir / "neg\x07.csv").string(), name},
                                    dir.path());
  EXPECT_EQ(table.status, 1);
  EXPECT_NE(table.out.find("colour\\x1b[31m\\xff\xc3\xa9.csv"), std::string::npos) << table.out;
  for (const std::string& text : {table.out, table.err}) {
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
    EXPECT_EQ(text.find('\xff'), std::string::npos) << text;
  }
}

} // namespace
} // namespace quelt::test
