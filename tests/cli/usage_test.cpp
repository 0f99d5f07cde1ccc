/*
 * Checks how the program behaves before it analyzes anything: help and version, the start of the
 * window program when there are no arguments, the message without a display, and the usage errors.
 * Most commands go through runQuelt; runChild is used directly where another executable has to be
 * started, such as a copy of the program or env. Some expectations depend on QUELT_WINDOW_NAME,
 * which is defined when the build includes the window program.
 */
#include "child_process.h"
#include "run_program.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace quelt::test {
namespace {

TEST(CommandLineUsage, HelpAndVersion) {
  const ProgramRun version = runQuelt({"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind with start position 0 can match only at the beginning, so this tests for a prefix and
  // leaves the rest of the line, such as the build, open.
  EXPECT_EQ(version.out.rfind("QUELT Analysis v1.0", 0), 0u);
  const ProgramRun help = runQuelt({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"analyze", "calibrate", "settings", "--settings", "--set", "--negative",
                           "--export", "--save-settings", "--save", "--json", "Examples:"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

// Without arguments the program hands over to the window program beside it (found from its own
// location, not from PATH), and says so plainly when that program is not there.
TEST(CommandLineUsage, WithoutArgumentsItStartsTheWindowProgramBesideIt) {
  TempDir dir;
  const std::filesystem::path program = dir / "quelt-analysis";
  // The copy stands alone in an empty folder, so a window program next to the built executable
  // cannot be found by mistake.
  std::filesystem::copy_file(QUELT_EXECUTABLE, program);
  const ChildRun alone = runChild(program, std::chrono::seconds(60), {}, dir.path());
  EXPECT_EQ(alone.status, 2);
#ifdef QUELT_WINDOW_NAME
  EXPECT_NE(alone.err.find("cannot start the window program"), std::string::npos) << alone.err;
  // A stand-in for the window program shows what it was started as.
  const std::filesystem::path window = dir / QUELT_WINDOW_NAME;
  writeFile(window, "#!/bin/sh\necho \"window started as $0\"\n");
  // Without execute permission the script could not be started, and the test would see the same
  // failure as before.
  std::filesystem::permissions(window, std::filesystem::perms::owner_all);
  const ChildRun started = runChild(program, std::chrono::seconds(60), {}, dir.path());
  // Same program and same empty arguments as above; the file beside it alone turns status 2 into
  // 0.
  EXPECT_EQ(started.status, 0);
  EXPECT_NE(started.out.find("window started as"), std::string::npos) << started.out;
#else
  EXPECT_NE(alone.err.find("built without the window"), std::string::npos) << alone.err;
#endif
}

#ifdef QUELT_WINDOW_NAME
// Without a display the window program says so in one line, before the toolkit would abort.
TEST(CommandLineUsage, WithoutADisplayTheWindowProgramSaysSoAndExitsTwo) {
  TempDir dir;
  const std::filesystem::path program(QUELT_EXECUTABLE);
  // Both ways in are tried, the command without arguments and the window program itself, and have
  // to give the same message and status.
  for (const std::filesystem::path& started :
       {program, program.parent_path() / QUELT_WINDOW_NAME}) {
    SCOPED_TRACE(started);
    // env -u removes a variable for the child alone, so the test also works on a desktop.
    // QT_QPA_PLATFORM goes too, because it can select a Qt platform that needs no display.
    const ChildRun run = runChild(
        "/usr/bin/env", std::chrono::seconds(60),
        {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", started}, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "quelt-analysis: no display was found, so the window cannot open; 'quelt-analysis "
              "analyze' (and every other command) works without one\n");
  }
}
#endif

TEST(CommandLineUsage, UsageErrorsExitTwoWithOneClearLine) {
  TempDir dir;
  // Readable and in the form of a settings file, but with another product ID, so it is the
  // compatibility check that has to turn it down.
  writeFile(dir / "bad.ini", "[Setting source]\r\nProduct ID = \"SOMETHING_ELSE\"\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
#ifdef QUELT_WINDOW_NAME
  // The unknown control is noticed before the run file is looked for.
  const std::string reportSetReason = "no control named 'NoSuchControl'";
#else
  // A build without the window program cannot draw a report, and says so first.
  const std::string reportSetReason = "reports are drawn by the window program";
#endif
  // No run.csv exists in the folder, so these errors have to be found before any run is read; a
  // run that fails to load exits with 1 instead of 2. Several values sit just past a limit:
  // FilterOrder=21 for a maximum of 20, and 50 characters for Columns where 49 are allowed.
  // FilterOrder=2.5 is within the range and fails only for not being whole.
  const Case cases[] = {
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"analyze"}, "analyze needs at least one run file"},
      {{"analyze", "--wobble", "run.csv"}, "unknown option '--wobble'"},
      {{"analyze", "--save", "x.ini", "run.csv"}, "does not go with 'analyze'"},
      {{"report", "run.csv"}, "report needs --out DIR"},
      {{"report", "--out", "reports"}, "report needs at least one run file"},
      {{"analyze", "--out", "reports", "run.csv"}, "option '--out' does not go with 'analyze'"},
      {{"report", "--out", "reports", "--set", "NoSuchControl=1", "run.csv"}, reportSetReason},
      {{"calibrate"}, "calibrate needs exactly one sequence file"},
      {{"settings"}, "settings needs --save OUT.ini"},
      {{"analyze", "--set", "NoSuchControl=1", "run.csv"}, "no control named 'NoSuchControl'"},
      {{"analyze", "--set", "FilterOrder=21", "run.csv"}, "FilterOrder takes a value in 0 .. 20"},
      {{"analyze", "--set", "FilterOrder=2.5", "run.csv"}, "FilterOrder takes a whole number"},
      {{"analyze", "--set", "StartTemp=warm", "run.csv"}, "StartTemp takes a finite number"},
      {{"analyze", "--set", "SearchType=7", "run.csv"}, "SearchType takes one of 0 (Linear"},
      {{"analyze", "--set", "DelayCompensation=2", "run.csv"}, "takes 0 or 1"},
      {{"analyze", "--set", "CalibrationTable=1", "run.csv"}, "tables cannot be set"},
      {{"analyze", "--set", "Columns=" + std::string(50, '1'), "run.csv"}, "at most 49"},
      {{"analyze", "--set", "FilterOrder", "run.csv"}, "--set takes NAME=VALUE"},
      {{"analyze", "--settings", (dir / "missing.ini").string(), "run.csv"},
       "cannot read the settings file"},
      {{"analyze", "--settings", dir.path().string(), "run.csv"}, "cannot read the settings file"},
      {{"analyze", "--settings", (dir / "bad.ini").string(), "run.csv"},
       "is not a compatible settings file"},
  };
  // Each reason is matched as a part of the message, so a case may give just its telling words.
  // EXPECT_TRUE lets the remaining cases run after a failure.
  for (const Case& c : cases)
    EXPECT_TRUE(isUsageError(runQuelt(c.args, dir.path()), c.reason));
}

} // namespace
} // namespace quelt::test
