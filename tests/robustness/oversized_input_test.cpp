// Files far larger than any run, negative, sequence or settings file are refused before they are
// read, with the messages of a file that cannot be opened. Sparse files of a terabyte cost
// nothing to make and would take far longer than the time limit to read through.

#include "headless_program.h"
#include "panel/main_panel.h"
#include "test_support.h"
#include "timed_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace quelt::test {
namespace {

namespace fs = std::filesystem;
namespace MP = panel::MainPanel;
using Message = panel::ScriptedDialogs::Message;
using Messages = std::vector<Message>;

class OversizedInputTest : public HeadlessProgramTest {
protected:
  // A file of a terabyte, all of it a hole; false when the file system cannot hold one.
  bool makeHuge(const std::string& name) {
    writeFile(dir_ / name, "1,2,3,4\n");
    std::error_code error;
    fs::resize_file(dir_ / name, std::uintmax_t{1} << 40, error);
    return !error;
  }
  TimedRun program(const std::vector<std::string>& args) {
    TimedRun run = runQueltWithin(std::chrono::seconds(120), args, dir_.path());
    EXPECT_FALSE(run.timedOut) << "the program read the whole file";
    return run;
  }
  TempDir dir_;
};

TEST_F(OversizedInputTest, HugeFilesAreRefusedBeforeTheyAreRead) {
  for (const char* name : {"run.csv", "negative.csv", "sequence.cal", "settings.ini"})
    if (!makeHuge(name)) GTEST_SKIP() << "this file system holds no sparse terabyte";
  fs::copy_file(sourcePath("examples/mq741_run.csv"), dir_ / "good.csv");

  dialogs().answer((dir_ / "run.csv").string());
  EXPECT_EQ(press(MP::Load), -1);
  // The second line says why: the limit.
  EXPECT_EQ(messages(), (Messages{{"Error", "QUELT file error",
                                   (dir_ / "run.csv").string() + " is larger than 256 MiB"}}));
  clearMessages();
  dialogs().answer((dir_ / "sequence.cal").string());
  EXPECT_EQ(press(MP::AutoCal), -1);
  EXPECT_EQ(messages(), (Messages{{"Error", "File error",
                                   (dir_ / "sequence.cal").string() + " is larger than 16 MiB"}}));

  const TimedRun run = program({"analyze", "--json", "run.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("QUELT file error"), std::string::npos) << run.out;
  const TimedRun negative =
      program({"analyze", "--json", "--set", "Columns=950,4|4:1,2,4,1,3,4,1,2,4,1,3,4",
               "--negative", "negative.csv", "good.csv"});
  EXPECT_EQ(negative.status, 1);
  EXPECT_NE(negative.out.find("Negative file error"), std::string::npos) << negative.out;
  const TimedRun sequence = program({"calibrate", "--json", "sequence.cal"});
  EXPECT_EQ(sequence.status, 1);
  EXPECT_NE(sequence.out.find("\"File error\""), std::string::npos) << sequence.out;
  const TimedRun settings = program({"settings", "--settings", "settings.ini", "--save", "x.ini"});
  EXPECT_EQ(settings.status, 2);
  EXPECT_NE(settings.err.find("cannot read the settings file 'settings.ini'"), std::string::npos)
      << settings.err;
  EXPECT_FALSE(fs::exists(dir_ / "x.ini"));
}

} // namespace
} // namespace quelt::test
