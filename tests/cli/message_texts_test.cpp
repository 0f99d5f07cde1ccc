/*
 * Runs the same commands twice inside the test process, once with the default dialogs and once
 * with dialogs that garble each message, and requires equal exit statuses and equal results.
 * Standard output is captured and each line is split into its result and its messages, so that
 * only the messages may differ between the two runs.
 */
#include "app/command_line.h"
#include "headless_program.h"
#include "json_fields.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace quelt::test {
namespace {

namespace fs = std::filesystem;

std::string example(const std::string& name) {
  return sourcePath("examples/" + name).string();
}

// Records every message with other words than the program's: nothing the command line reports
// may depend on how a message is worded.
class RewordingDialogs final : public panel::ScriptedDialogs {
public:
  void message(std::string_view title, std::string_view text, std::string_view detail) override {
    // Reversing the text destroys any wording that code could search for, while the prefix lets
    // the test see that these dialogs were in use. The title is passed on unchanged.
    ScriptedDialogs::message(title, "Reworded: " + std::string(text.rbegin(), text.rend()),
                             std::string(detail.rbegin(), detail.rend()));
  }
};

struct Outcome {
  int status = -1;
  std::vector<std::string> results; // each output line without its messages
  std::string messages;             // every line's messages
};

// Runs the command line in this process with the given dialogs, in `folder`.
Outcome runWith(const std::vector<std::string>& args, const fs::path& folder, bool reworded) {
  app::CommandLineServices services;
  if (reworded) services.makeDialogs = [] { return std::make_shared<RewordingDialogs>(); };
  std::ostringstream out;
  // The buffer of std::cout is shared by the whole process, so it must be put back before the
  // local stream it points to is destroyed.
  std::streambuf* const saved = std::cout.rdbuf(out.rdbuf());
  Outcome outcome;
  {
    ScopedWorkingDirectory inFolder(folder);
    outcome.status = app::runCommandLine(args, services);
  }
  std::cout.rdbuf(saved);
  for (const std::string& line : lines(out.str())) {
    // Everything from this field to the end of the line counts as messages. A line without it is
    // kept whole, because substr with npos takes the rest of the string.
    const auto messages = line.find(", \"messages\": ");
    outcome.results.push_back(line.substr(0, messages));
    if (messages != std::string::npos) outcome.messages += line.substr(messages);
  }
  return outcome;
}

TEST(MessageTexts, RewordingEveryMessageChangesNoExitStatusAndNoResult) {
  TempDir dir;
  writeFile(dir / "short.csv", "Time,A,B,Temp\n1,2,3,4\n");
  for (const char* run : {"dil_1e1.csv", "dil_1e2.csv", "dil_1e3.csv"})
    fs::copy_file(sourcePath(std::string("examples/dilution/") + run), dir / run);
  writeFile(dir / "two.cal", "10,dil_1e1.csv\n100,dil_1e2.csv\n");
  writeFile(dir / "same.cal", "10,dil_1e1.csv\n10,dil_1e2.csv\n10,dil_1e3.csv\n");
  // The order matters: the first calibrate command saves cal.ini, which the analyze command after
  // it reads. Both runs of a command share one folder, so the second finds the files left by the
  // first.
  const std::vector<std::vector<std::string>> commands{
      {"analyze", "--json", example("mq741_run.csv"), "missing.csv", "short.csv",
       example("easyq_run.csv")},
      {"analyze", "--json", "--set", "Columns=950,4|0:1,2,4,1,0,4",
       example("mq741_one_reagent.csv")},
      {"analyze", "--json", "--set", "Columns=950,4|4:1,2,4,1,3,4,1,2,4,1,3,4",
       example("mq741_run_for_negfile.csv")},
      {"calibrate", "--json", "--save-settings", "cal.ini", example("dilution/dilution.cal")},
      {"analyze", "--json", "--settings", "cal.ini", example("unknown_sample.csv")},
      {"calibrate", "--json", "--save-settings", "not.ini", "two.cal"},
      {"calibrate", "--json", "same.cal"},
      {"calibrate", "--json", "missing.cal"},
  };
  int statusesSeen[2] = {0, 0};
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0] + " " + args.back());
    const Outcome plain = runWith(args, dir.path(), false);
    const Outcome reworded = runWith(args, dir.path(), true);
    EXPECT_EQ(reworded.status, plain.status);
    EXPECT_EQ(reworded.results, plain.results);
    ++statusesSeen[plain.status == 0 ? 0 : 1];
    // The rewording did happen wherever there was a message.
    if (plain.messages.find("\"text\"") != std::string::npos) {
      EXPECT_NE(reworded.messages.find("Reworded: "), std::string::npos);
    }
  }
  // Equal statuses would prove little if every command succeeded or every one failed, so both
  // kinds must have occurred.
  EXPECT_GT(statusesSeen[0], 0);
  EXPECT_GT(statusesSeen[1], 0);
}

} // namespace
} // namespace quelt::test
