/*
 * Gives each test a temporary folder holding bad inputs and one good run, and drives both the
 * window model and the built program over it. The window helpers queue the path as the dialog's
 * answer first and then trigger the menu or button that asks for it. SetUp saves the settings and
 * records the good run's sample count and one sample, which later checks use to tell whether an
 * input disturbed anything.
 */
#include "bad_input_fixture.h"

#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"

#include <cstdio>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::test {

Messages withoutDetails(const Messages& messages) {
  Messages kept;
  for (const Message& m : messages)
    kept.push_back({m.title, m.text});
  return kept;
}

namespace fs = std::filesystem;
namespace MP = panel::MainPanel;

// Keys are paths relative to the folder. Pipes and directories are skipped: reading a pipe with no
// writer would block, and a new empty directory goes unnoticed.
FolderContents contentsOf(const fs::path& folder) {
  FolderContents contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      contents[fs::relative(entry.path(), folder).string()] = readFile(entry.path());
  return contents;
}

std::string goodRunLines(int count, int firstIndex) {
  std::string text;
  char line[96];
  for (int i = firstIndex; i < firstIndex + count; ++i) {
    // For i = 3 this gives "60,17003,9006,25.30": time steps by 20, so it stays strictly
    // increasing across calls that continue with firstIndex.
    std::snprintf(line, sizeof line, "%d,%d,%d,%.2f\n", i * 20, 17000 + i, 9000 + 2 * i,
                  25.0 + 0.1 * i);
    text += line;
  }
  return text;
}

void BadInputTest::SetUp() {
  HeadlessProgramTest::SetUp();
  // copy_file throws if the target exists, so file names must not repeat across the source
  // folders.
  for (const auto& entry : fs::directory_iterator(sourcePath("tests/data/bad_input")))
    fs::copy_file(entry.path(), folder_ / entry.path().filename().string());
  for (const auto& entry : fs::directory_iterator(sourcePath("examples/dilution")))
    fs::copy_file(entry.path(), folder_ / entry.path().filename().string());
  fs::copy_file(sourcePath("examples") / kGoodRun, folder_ / kGoodRun);
  // Set before the save, so that every reload of the saved settings turns it on again.
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
  dialogs().answer((folder_ / kSavedSettings).string());
  menu(panel::SettingsMenu::Save);
  ASSERT_EQ(messages().back(), (Message{"Success", "Your settings file has been saved"}));
  startFromAGoodRun();
  goodSamples_ = session::QUELTdata.count;
  goodSample_ = session::QUELTdata.at(1, goodSamples_ / 2);
}

void BadInputTest::startFromAGoodRun() {
  // Settings come first, since a column format that passes its check wipes the loaded run.
  loadSettings(folder_ / kSavedSettings);
  ASSERT_EQ(loadRun(folder_ / kGoodRun), 0);
  ASSERT_EQ(session::QUELTdata.valid, 1);
  clearMessages();
}

bool BadInputTest::goodRunStillLoaded() const {
  return session::QUELTdata.valid == 1 && session::QUELTdata.count == goodSamples_ &&
         session::QUELTdata.at(1, goodSamples_ / 2) == goodSample_ &&
         session::QUELTfilename == (folder_ / kGoodRun).string() && text(MP::Filename) == kGoodRun;
}

bool BadInputTest::everyStageBlockWiped() const {
  for (const session::ChannelBlock* b :
       {&session::QUELTdata, &session::filteredData, &session::croppedData, &session::decimData,
        &session::diffData, &session::normData, &session::compData})
    if (b->valid != 0 || b->count != 0) return false;
  return session::QUELTfilename.empty() && text(MP::Filename).empty();
}

// Saves into scratch_ so that contentsOf(folder()) never sees the file. The message list is put
// back afterwards: with two messages before, the save's third is cut and the two are replayed.
std::string BadInputTest::currentSettingsText() {
  const fs::path path = scratch_ / "now.ini";
  const std::size_t before = messages().size();
  dialogs().answer(path.string());
  menu(panel::SettingsMenu::Save);
  // The save's own message is no concern of the test.
  auto shown = messages();
  shown.resize(before);
  clearMessages();
  for (const Message& m : shown)
    dialogs().message(m.title, m.text, m.detail);
  return readFile(path);
}

int BadInputTest::loadRun(const fs::path& path) {
  dialogs().answer(path.string());
  return press(MP::Load);
}

void BadInputTest::loadSettings(const fs::path& path) {
  dialogs().answer(path.string());
  menu(panel::SettingsMenu::Load);
}

int BadInputTest::runSequence(const fs::path& path) {
  dialogs().answer(path.string());
  return press(MP::AutoCal);
}

TimedRun BadInputTest::program(const std::vector<std::string>& args) {
  // The exit status is left to the caller, as many cases expect 1 or 2.
  TimedRun run = runQueltWithin(std::chrono::seconds(120), args, folder_.path());
  EXPECT_FALSE(run.timedOut) << "the program hung";
  EXPECT_EQ(run.signal, 0) << "the program was ended by a signal\n" << run.err;
  return run;
}

} // namespace quelt::test
