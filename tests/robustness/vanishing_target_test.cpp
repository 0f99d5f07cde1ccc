// Files and folders that vanish or change between the dialog that names them and the command
// that uses them: the command reports the failure, writes nothing anywhere else, and leaves no
// temporary file behind.

#include "headless_program.h"
#include "panel/dialogs.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::test {
namespace {

namespace fs = std::filesystem;
namespace MP = panel::MainPanel;
using Message = panel::ScriptedDialogs::Message;

// Scripted dialogs that do something to the file system right after the user's answer.
class MeddlingDialogs : public panel::ScriptedDialogs {
public:
  // A test sets this before the command that opens the dialog. It starts as a no-op, so dialogs
  // without a planned change simply pass the scripted answer on.
  std::function<void()> afterAnswer = [] {};

  std::optional<std::string> openFile(std::string_view title, std::string_view pattern) override {
    return meddle(ScriptedDialogs::openFile(title, pattern));
  }
  std::optional<std::string> saveFile(std::string_view title, std::string_view pattern) override {
    return meddle(ScriptedDialogs::saveFile(title, pattern));
  }
  std::optional<std::string> selectFolder(std::string_view title) override {
    return meddle(ScriptedDialogs::selectFolder(title));
  }

private:
  // The argument is evaluated first, so the scripted answer is already taken when the action runs.
  // The command then receives a path whose target has changed in the meantime.
  std::optional<std::string> meddle(std::optional<std::string> answer) {
    afterAnswer();
    // Each action fires for one dialog only. Later dialogs in the same test, such as the two after
    // the first load in the last test, must not repeat the removal.
    afterAnswer = [] {};
    return answer;
  }
};

// Names are relative to the folder and include nested entries, so comparing the whole set reveals
// a leftover temporary file or a recreated folder at any depth.
std::set<std::string> everythingUnder(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.insert(fs::relative(entry.path(), folder).string());
  return names;
}

class VanishingTargetTest : public HeadlessProgramTest {
protected:
  void SetUp() override {
    HeadlessProgramTest::SetUp();
    // This must follow the base set-up, which starts the program with its own scripted dialogs.
    // The inherited dialogs() and messages() still refer to those, so tests here answer and read
    // through meddling_ instead.
    panel::setDialogs(meddling_);
  }

  void loadTheExampleRun() {
    fs::copy_file(sourcePath("examples/mq741_run.csv"), dir_ / "run.csv");
    meddling_->answer((dir_ / "run.csv").string());
    ASSERT_EQ(press(MP::Load), 0);
    // Drops whatever the load reported, so that the messages a test compares afterwards are those
    // of its own command.
    meddling_->clear();
  }

  std::shared_ptr<MeddlingDialogs> meddling_ = std::make_shared<MeddlingDialogs>();
  TempDir dir_;
};

constexpr const char* kNotSaved =
    "Could not write settings to disk. Try running in administrator mode";
constexpr const char* kNotExported =
    "Could not write export file to disk. Try running in administrator mode";

TEST_F(VanishingTargetTest, SettingsSaveIntoAFolderRemovedAfterTheDialogWritesNothing) {
  fs::create_directory(dir_ / "chosen");
  meddling_->answer((dir_ / "chosen" / "lab.ini").string());
  // fs::remove deletes a folder only when it is empty, which holds here because nothing has been
  // written into it yet.
  meddling_->afterAnswer = [&] { fs::remove(dir_ / "chosen"); };
  menu(panel::SettingsMenu::Save);
  EXPECT_EQ(meddling_->messages(), (std::vector<Message>{{"Error", kNotSaved,
                                                          (dir_ / "chosen" / "lab.ini").string() +
                                                              ": No such file or directory"}}));
  // An empty set means that the save neither recreated the chosen folder nor left a temporary file
  // in the parent.
  EXPECT_TRUE(everythingUnder(dir_.path()).empty());
}

TEST_F(VanishingTargetTest, SettingsFileTurnedIntoAFolderAfterTheDialogIsLeftAlone) {
  writeFile(dir_ / "lab.ini", "old");
  meddling_->answer((dir_ / "lab.ini").string());
  // The same path first names a file and then a folder by the time the save uses it. The file
  // placed inside would betray a save that emptied or replaced the folder.
  meddling_->afterAnswer = [&] {
    fs::remove(dir_ / "lab.ini");
    fs::create_directory(dir_ / "lab.ini");
    writeFile(dir_ / "lab.ini" / "inside.txt", "mine");
  };
  menu(panel::SettingsMenu::Save);
  EXPECT_EQ(meddling_->messages(),
            (std::vector<Message>{
                {"Error", kNotSaved, (dir_ / "lab.ini").string() + ": it is a folder"}}));
  // The expected name is joined through fs::path so that its separator matches what
  // everythingUnder returns.
  EXPECT_EQ(everythingUnder(dir_.path()),
            (std::set<std::string>{"lab.ini", (fs::path("lab.ini") / "inside.txt").string()}));
  EXPECT_EQ(readFile(dir_ / "lab.ini" / "inside.txt"), "mine");
}

TEST_F(VanishingTargetTest, SettingsFileDeletedAfterTheDialogIsWrittenAfresh) {
  writeFile(dir_ / "lab.ini", "old");
  meddling_->answer((dir_ / "lab.ini").string());
  meddling_->afterAnswer = [&] { fs::remove(dir_ / "lab.ini"); };
  menu(panel::SettingsMenu::Save);
  EXPECT_EQ(meddling_->messages(),
            (std::vector<Message>{{"Success", "Your settings file has been saved"}}));
  EXPECT_EQ(everythingUnder(dir_.path()), std::set<std::string>{"lab.ini"});
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the text begins with this section header and the old content is gone.
  EXPECT_EQ(readFile(dir_ / "lab.ini").rfind("[Setting source]\r\n", 0), 0u);
}

TEST_F(VanishingTargetTest, ExportFolderRemovedAfterTheDialogCreatesNothing) {
  loadTheExampleRun();
  fs::create_directory(dir_ / "export");
  meddling_->answer((dir_ / "export").string());
  meddling_->afterAnswer = [&] { fs::remove(dir_ / "export"); };
  menu(panel::FileMenu::Export);
  // QUELTdata is the one block with data (automatic analysis is off); the run's results go
  // beside it, in Results.csv and results.json.
  EXPECT_EQ(
      meddling_->messages(),
      (std::vector<Message>{{"Error", kNotExported,
                             "QUELT.csv, Results.csv and results.json in " +
                                 (dir_ / "export").string() + ": No such file or directory"}}));
  // Only the copy made by loadTheExampleRun remains, so no part of the export landed beside the
  // removed folder.
  EXPECT_EQ(everythingUnder(dir_.path()), std::set<std::string>{"run.csv"});
  // The wait panel must be hidden on the failure path too, not only after a successful export.
  EXPECT_FALSE(panel::panel(panel::waitpanel).visible());
}

TEST_F(VanishingTargetTest, RunOrNegativeFileRemovedBeforeItIsReadIsAFileError) {
  writeFile(dir_ / "run.csv", "0,1,2,3\n");
  meddling_->answer((dir_ / "run.csv").string());
  // The file exists while the dialog is answered and is gone when the load comes to read it.
  meddling_->afterAnswer = [&] { fs::remove(dir_ / "run.csv"); };
  EXPECT_EQ(press(MP::Load), -1);
  EXPECT_EQ(meddling_->messages(),
            (std::vector<Message>{
                {"Error", "QUELT file error", (dir_ / "run.csv").string() + " does not exist"}}));

  // The negative file is read only when the run is loaded.
  meddling_->clear();
  panel::setRingIndex(panel::mainpanel, MP::ParserDefaults, 4); // MQ741 w/DI (file)
  ASSERT_EQ(panel::ringIndex(panel::mainpanel, MP::ParserDefaults), 4);
  // Sends the commit event for the ring index set above, so the parser settings are applied before
  // either file is chosen.
  ASSERT_EQ(press(MP::ParserDefaults), 0);
  fs::copy_file(sourcePath("examples/mq741_negative.csv"), dir_ / "negative.csv");
  fs::copy_file(sourcePath("examples/mq741_run_for_negfile.csv"), dir_ / "run.csv");
  meddling_->answer((dir_ / "negative.csv").string());
  ASSERT_EQ(press(MP::LoadNeg), 0);
  // Removed directly rather than through afterAnswer: the gap tested here lies between two
  // commands, after LoadNeg has accepted the path and before Load needs the file.
  fs::remove(dir_ / "negative.csv");
  meddling_->answer((dir_ / "run.csv").string());
  EXPECT_EQ(press(MP::Load), -1);
  EXPECT_EQ(meddling_->messages(),
            (std::vector<Message>{{"Error", "Negative file error",
                                   (dir_ / "negative.csv").string() + " does not exist"}}));
  // The run file itself is present, yet a missing negative file must still leave the run store
  // marked as not valid.
  EXPECT_EQ(session::QUELTdata.valid, 0);
}

} // namespace
} // namespace quelt::test
