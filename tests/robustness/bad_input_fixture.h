#pragma once

// Hostile input meets the program twice: through the window model (the real start-up and
// callbacks, dialogs answered from a script) and through the built program's command line, run
// with a time limit. Before each input a good run is loaded and the settings saved, so that a
// test can tell what the input left untouched.

#include "headless_program.h"
#include "panel/dialogs.h"
#include "test_support.h"
#include "timed_program.h"

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace quelt::test {

using Message = panel::ScriptedDialogs::Message;
using Messages = std::vector<Message>;

// The messages with their title and text only: the cases name what each input must say; what
// the detail line adds is checked where it is made.
Messages withoutDetails(const Messages& messages);

// Every regular file under a folder with its bytes, to show that nothing was written.
using FolderContents = std::map<std::string, std::string>;
FolderContents contentsOf(const std::filesystem::path& folder);

// Text of a run in the four-column layout of the default column format.
std::string goodRunLines(int count, int firstIndex = 0);

class BadInputTest : public HeadlessProgramTest {
protected:
  void SetUp() override;

  const std::filesystem::path& folder() const { return folder_.path(); }
  std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }

  // Brings the panel back to the settings of SetUp and loads the good run (automatic
  // analysis on), then forgets the messages.
  void startFromAGoodRun();
  bool goodRunStillLoaded() const;
  bool everyStageBlockWiped() const;
  // The settings as the program would save them now, to compare panels.
  std::string currentSettingsText();

  int loadRun(const std::filesystem::path& path);
  void loadSettings(const std::filesystem::path& path);
  int runSequence(const std::filesystem::path& path);

  // The built program in the folder; a crash, a signal or a hang fails the test.
  TimedRun program(const std::vector<std::string>& args);

  static constexpr const char* kGoodRun = "mq741_run.csv";
  static constexpr const char* kSavedSettings = "saved.ini";

private:
  TempDir folder_;
  TempDir scratch_;
  int goodSamples_ = 0;
  double goodSample_ = 0;
};

} // namespace quelt::test
