/*
 * Drives the settings menu of the program without a display: a scripted answer stands in for the
 * file dialog, a menu command saves or loads, and the test then looks at controls, messages and
 * the files on disk. The answer has to be queued before the command that asks for it. A stored
 * file of a fresh start serves as the expected output and as the template from which edited inputs
 * are made. Saving again after a load shows whether any saved setting moved, which is how failed
 * loads are proven to change nothing. Later fixtures add a loaded run, whose fate depends on the
 * column format, and the default.ini read at start-up.
 */
#include "app/program_state.h"
#include "settings/settings_storage.h"
#include "data/data_store.h"
#include "headless_program.h"
#include "panel/colors.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "test_support.h"
#include "tiny_file_system.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace quelt::app {

using settings::kMaxSettingsFileBytes;
namespace {

namespace MP = panel::MainPanel;
namespace fs = std::filesystem;

// These are the main lines of the messages. The file name and the reason travel in a separate
// detail string.
const char* const kSaved = "Your settings file has been saved";
const char* const kNotSaved = "Could not write settings to disk. Try running in administrator mode";
const char* const kNotCompatible = "This settings file is not compatible";

// Tests edit exact lines of this text, so a change to the stored file can break them even where
// the program still behaves the same.
std::string golden() {
  return test::readFile(test::sourcePath("tests/data/settings/fresh_start.ini"));
}

// The text with one exact piece of it replaced; the piece must be there.
std::string edited(std::string text, const std::string& from, const std::string& to) {
  // Replaces the first match only. A missing piece fails the test but returns the text unchanged,
  // because replace with npos would throw and hide which piece was missing.
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A set makes the comparison independent of directory order. Tests compare the complete set, so a
// temporary file left behind by a save shows up as an extra name.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class SettingsFileTest : public test::HeadlessProgramTest {
protected:
  // Settings > Save into a file; the text written, or "" when nothing was.
  std::string save(const fs::path& path) {
    // Queued first, because the menu command opens the dialog at once and takes the answer from
    // there.
    dialogs().answer(path.string());
    menu(panel::SettingsMenu::Save);
    // The error_code overload keeps an impossible path such as plain/x.ini from throwing. Since
    // the check looks at what is there afterwards, a refused save over an existing file returns
    // that file's old text. Pipes fail the check and are not opened, which could block the test.
    std::error_code error;
    return fs::is_regular_file(path, error) ? test::readFile(path) : std::string();
  }
  // What a save would write now, without leaving a trace in the messages.
  std::string snapshot() {
    // Leaves snapshot.ini in the test folder, so tests that list the folder after a snapshot must
    // expect that name.
    const std::string text = save(folder_ / "snapshot.ini");
    clearMessages();
    return text;
  }
  // Returns nothing; callers judge the outcome by the controls and messages.
  void load(const fs::path& path) {
    dialogs().answer(path.string());
    menu(panel::SettingsMenu::Load);
  }
  void loadText(const std::string& text) {
    // Each call overwrites the same load.ini, and the expected text of the incompatible-file
    // message contains this name.
    test::writeFile(folder_ / "load.ini", text);
    load(folder_ / "load.ini");
  }
  std::vector<panel::ScriptedDialogs::Message> only(const char* title, const char* text,
                                                    const std::string& detail = {}) {
    // Builds the complete expected list, so comparing it with messages() also fails when a second
    // message appears.
    return {{title, text, detail}};
  }

  // Has to be declared before folder_, which is bound to its path; members are initialised in the
  // order of declaration.
  test::TempDir temp_;
  const fs::path& folder_ = temp_.path();
};

TEST_F(SettingsFileTest, FreshStartWritesTheDocumentedFileByteForByte) {
  EXPECT_EQ(save(folder_ / "fresh.ini"), golden());
  EXPECT_EQ(messages(), only("Success", kSaved));
  ASSERT_EQ(dialogs().requests().size(), 1u);
  EXPECT_EQ(dialogs().requests()[0].kind, "save");
  EXPECT_EQ(dialogs().requests()[0].title, "Choose file to save to");
  EXPECT_EQ(dialogs().requests()[0].pattern, "*.ini");
  EXPECT_EQ(namesIn(folder_), std::set<std::string>{"fresh.ini"});
}

TEST_F(SettingsFileTest, SaveThenLoadRestoresEverySavedControl) {
  // ModelGain has 16 significant digits, and like the other values here it must come back exactly,
  // since the check after loading uses EXPECT_EQ without a tolerance.
  const struct {
    int control;
    double value;
  } numbers[] = {
      {MP::IntTime, 250},       {MP::TimeData, 0},
      {MP::NullVal, -100.25},   {MP::SaturtationVal, 65535.5},
      {MP::AutoAnalysis, 1},    {MP::FilterFreq, 30.5},
      {MP::FilterOrder, 7},     {MP::DelayCompensation, 0},
      {MP::StartTemp, 55.125},  {MP::DecimationRes, 2.5},
      {MP::NormTime, 3.5},      {MP::PosTime, 45},
      {MP::DecimationType, 2},  {MP::SubtractNeg, 3},
      {MP::SearchVal, 1.25e-7}, {MP::PeakWidth, 4},
      {MP::SearchType, 3},      {MP::ActualGain, 0},
      {MP::AutoThreshold, 1},   {MP::ModelGain, -0.2718281828459045},
      {MP::ModelOffset, 1.5},   {MP::FilterComparison, 0},
      {MP::DecimComparison, 0},
  };
  for (const auto& n : numbers)
    panel::setDouble(panel::mainpanel, n.control, n.value);
  const std::string columns = "950,8|0:1,2,4,1,3,4,5,6,8,5,7,8";
  panel::setString(panel::mainpanel, MP::Columns, columns);
  // Holds a quote, a tab and a backslash, so the label passes through escaping. The next label has
  // 200 characters and passes through line splitting instead.
  const std::string quoted = "Reader \"Q\"\t\\ 2";
  const std::string longLabel(200, 'L');
  panel::appendRingItem(panel::mainpanel, MP::ParserDefaults, quoted, "60000,5|0:2,3,0,4,5,0");
  panel::appendRingItem(panel::mainpanel, MP::ParserDefaults, longLabel, columns);
  // Cells are addressed by column, then row, both from 1. The values run from 11.5 to 65 and all
  // differ, so swapped or shifted cells would be noticed.
  for (int row = 1; row <= 6; ++row)
    for (int column = 1; column <= 2; ++column)
      panel::setCellValue(panel::mainpanel, MP::CalibrationTable, column, row, row * 10.5 + column);
  viewMode = 1;
  const std::string first = save(folder_ / "all.ini");
  ASSERT_FALSE(first.empty());

  restart();
  // Proves that the restart really brought the defaults back; otherwise the checks below could
  // pass on values left from before.
  ASSERT_EQ(value(MP::StartTemp), 40);
  load(folder_ / "all.ini");
  EXPECT_EQ(viewMode, 1);
  EXPECT_TRUE(panel::menuItemChecked(panel::mainpanel, panel::ViewMenu::Intermediate));
  for (const auto& n : numbers)
    EXPECT_EQ(value(n.control), n.value)
        << panel::panel(panel::mainpanel).control(n.control).constant;
  EXPECT_EQ(text(MP::Columns), columns);
  // Fourteen entries from start-up and the two added ones. Loading replaces the list: appending to
  // the 14 present after the restart would give 30.
  ASSERT_EQ(panel::ringItemCount(panel::mainpanel, MP::ParserDefaults), 16);
  EXPECT_EQ(panel::ringLabel(panel::mainpanel, MP::ParserDefaults, 2), "MQ741");
  EXPECT_EQ(panel::ringText(panel::mainpanel, MP::ParserDefaults, 13),
            "60000,5|5:2,3,0,4,0,0,2,3,0,4,0,0");
  EXPECT_EQ(panel::ringLabel(panel::mainpanel, MP::ParserDefaults, 14), quoted);
  EXPECT_EQ(panel::ringLabel(panel::mainpanel, MP::ParserDefaults, 15), longLabel);
  EXPECT_EQ(panel::ringText(panel::mainpanel, MP::ParserDefaults, 15), columns);
  for (int row = 1; row <= 6; ++row)
    for (int column = 1; column <= 2; ++column)
      EXPECT_EQ(panel::cellValue(panel::mainpanel, MP::CalibrationTable, column, row),
                row * 10.5 + column);
  // Nothing saved was lost or changed on the way.
  EXPECT_EQ(save(folder_ / "again.ini"), first);
  // The 200 characters were split into 80, 80 and 40, so the third piece holds 40.
  EXPECT_NE(first.find("Parser defaults,Label15 Line0003 = \"" + std::string(40, 'L') + "\"\r\n"),
            std::string::npos);
}

TEST_F(SettingsFileTest, AFileSavedBeforeTheAutomaticThresholdKeepsItsTypedValue) {
  // Switched on beforehand so that the 0 expected below shows the load resetting it. If a missing
  // line merely left the control alone, it would still be 1.
  panel::setInt(panel::mainpanel, MP::AutoThreshold, 1);
  const std::string older = edited(golden(), "Auto threshold = 0\r\n", "");
  ASSERT_EQ(older.find("Auto threshold"), std::string::npos);
  loadText(edited(older, "Search value = 0", "Search value = 2.5"));
  EXPECT_EQ(intValue(MP::AutoThreshold), 0);
  EXPECT_EQ(value(MP::SearchVal), 2.5);
  loadText(edited(golden(), "Auto threshold = 0", "Auto threshold = 1"));
  EXPECT_EQ(intValue(MP::AutoThreshold), 1);
}

TEST_F(SettingsFileTest, LoadAsksForAFileAndCancelChangesNothing) {
  const std::string before = snapshot();
  // An empty answer plays the user cancelling the dialog.
  dialogs().answer(std::nullopt);
  menu(panel::SettingsMenu::Load);
  dialogs().answer(std::nullopt);
  menu(panel::SettingsMenu::Save);
  EXPECT_TRUE(messages().empty());
  // One request from Load and one from Save; the request made by snapshot() is not in this list,
  // so the open dialog comes first.
  ASSERT_EQ(dialogs().requests().size(), 2u);
  EXPECT_EQ(dialogs().requests()[0].kind, "open");
  EXPECT_EQ(dialogs().requests()[0].title, "Choose file to load");
  EXPECT_EQ(dialogs().requests()[0].pattern, "*.ini");
  EXPECT_EQ(namesIn(folder_), std::set<std::string>{"snapshot.ini"});
  EXPECT_EQ(snapshot(), before);
}

TEST_F(SettingsFileTest, LowerCaseProductIdIsAccepted) {
  // The changed view mode shows that the file was really applied. Without it, a load that quietly
  // did nothing would pass as well.
  loadText(edited(edited(golden(), "\"QUELT_ANALYSIS_V1\"", "\"quelt_analysis_v1\""),
                  "View mode = 0", "View mode = 1"));
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(viewMode, 1);
}

TEST_F(SettingsFileTest, IncompatibleFileChangesNothing) {
  // Both values differ from a fresh start, so a load that applied settings before checking the ID
  // would be caught by the snapshot.
  const std::string changed = edited(edited(golden(), "View mode = 0", "View mode = 2"),
                                     "Start temp = 40", "Start temp = 61");
  // The ID must match in full and stand in the right section; case may differ, but a space inside
  // the quotes counts. The binary case passes an explicit length of 20 because the literal
  // contains zero bytes, and splits off "\x7f" because the E that follows is a hex digit.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"other product", edited(changed, "QUELT_ANALYSIS_V1", "QUELT_ANALYSIS_V2")},
      {"padded id", edited(changed, "\"QUELT_ANALYSIS_V1\"", "\" QUELT_ANALYSIS_V1\"")},
      {"no id", edited(changed, "Product ID", "Product")},
      {"id elsewhere", edited(changed, "[Setting source]", "[Settings source]")},
      {"binary", std::string("\x7f"
                             "ELF\x02\x01\x01\0\0\0[Init]\n\xff\xfe",
                             20) +
                     changed.substr(40)},
  };
  const std::string before = snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearMessages();
    loadText(c.text);
    EXPECT_EQ(messages(),
              only("Error", kNotCompatible,
                   "load.ini has no Product ID \"QUELT_ANALYSIS_V1\" in its [Setting source] "
                   "section"));
    EXPECT_EQ(viewMode, 0);
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(SettingsFileTest, UnreadableFileIsPassedOverInSilence) {
  fs::create_directory(folder_ / "folder.ini");
  std::string huge = golden();
  // The text remains a valid settings file with one visible change, so size alone can be the
  // reason for refusing it.
  huge = edited(huge, "Start temp = 40", "Start temp = 61");
  while (huge.size() <= kMaxSettingsFileBytes)
    huge += "; padding to make the file far larger than any settings file\r\n";
  test::writeFile(folder_ / "huge.ini", huge);
  const std::string before = snapshot();
  // A file that is missing, is a folder or is too large produces no message, unlike a readable
  // file with the wrong ID.
  for (const char* name : {"missing.ini", "folder.ini", "huge.ini"}) {
    SCOPED_TRACE(name);
    load(folder_ / name);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(snapshot(), before);
  }
  // Just under the limit still loads.
  huge.resize(kMaxSettingsFileBytes);
  test::writeFile(folder_ / "huge.ini", huge);
  load(folder_ / "huge.ini");
  EXPECT_EQ(value(MP::StartTemp), 61);
}

TEST_F(SettingsFileTest, FileWithoutParserListEmptiesTheRing) {
  std::string file = golden();
  const auto from = file.find("[InitList1]");
  const auto to = file.find("[Filter]");
  // Takes out everything from the parser list up to the next section. The list then becomes empty
  // instead of keeping its old entries, while the current column format, stored outside this
  // range, is still loaded.
  file.erase(from, to - from);
  loadText(file);
  EXPECT_EQ(panel::ringItemCount(panel::mainpanel, MP::ParserDefaults), 0);
  EXPECT_EQ(text(MP::Columns), "950,4|0:1,2,4,1,3,4");
}

TEST_F(SettingsFileTest, MissingOrBadCellSkipsTheRestOfItsRowOnly) {
  std::string text = golden();
  for (int row = 1; row <= 6; ++row)
    for (int column = 1; column <= 2; ++column) {
      const std::string key =
          "Calibration table" + std::to_string(column) + "," + std::to_string(row);
      // Each cell gets row * 10 + column, so column 2 of row 3 holds 32 and a wrong cell can be
      // recognised by its value.
      text = edited(text, key + " = 0", key + " = " + std::to_string(row * 10 + column));
    }
  text = edited(text, "Calibration table2,3 = 32\r\n", "");
  text = edited(text, "Calibration table1,5 = 51", "Calibration table1,5 = 5x1");
  for (int row = 1; row <= 6; ++row)
    for (int column = 1; column <= 2; ++column)
      panel::setCellValue(panel::mainpanel, MP::CalibrationTable, column, row, 99);
  // All cells hold 99 at this point, so a 99 found afterwards marks a cell the load did not touch.
  loadText(text);
  // Row 3 lacks its second cell, so 31 is taken and 99 stays beside it. Row 5 has 5x1 in its first
  // cell, so its valid second value 52 is skipped as well. Row 6 loads normally, because a bad
  // cell ends its own row and not the table.
  const double expected[6][2] = {{11, 12}, {21, 22}, {31, 99}, {41, 42}, {99, 99}, {61, 62}};
  for (int row = 1; row <= 6; ++row)
    for (int column = 1; column <= 2; ++column)
      EXPECT_EQ(panel::cellValue(panel::mainpanel, MP::CalibrationTable, column, row),
                expected[row - 1][column - 1])
          << column << "," << row;
}

TEST_F(SettingsFileTest, ViewModeOutsideTheThreeIsTakenUnchanged) {
  // The number is stored as read, without clamping, and no view menu item is checked for it. Mode
  // 5 leaves the listed controls enabled and mode -1 dims them.
  const struct {
    const char* line;
    int mode;
    bool dimmed;
  } cases[] = {{"View mode = 5", 5, false}, {"View mode = -1", -1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    loadText(edited(golden(), "View mode = 0", c.line));
    EXPECT_EQ(viewMode, c.mode);
    for (int item :
         {panel::ViewMenu::Beginner, panel::ViewMenu::Intermediate, panel::ViewMenu::Advanced})
      EXPECT_FALSE(panel::menuItemChecked(panel::mainpanel, item)) << item;
    for (int control : {MP::FilterOrder, MP::CroppingTable, MP::PeakWidth, MP::TimeData,
                        MP::DelayCompensation, MP::FilterDelay, MP::ActualGain})
      EXPECT_EQ(panel::isDimmed(panel::mainpanel, control), c.dimmed) << control;
  }
}

// Shows how the controls treat values that parse but do not suit them: a number above the range is
// limited, while a ring value outside the list is ignored. Text that does not parse leaves what
// the control held before the load, which is where 500 and 8 come from. An infinite start
// temperature is accepted.
TEST_F(SettingsFileTest, HandEditedFileIsReadWithItsCommentsAndOddities) {
  load(test::sourcePath("tests/data/settings/hand_edited.ini"));
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(viewMode, 2);
  EXPECT_EQ(value(MP::FilterOrder), 20) << "limited to the control's range";
  EXPECT_EQ(value(MP::NormTime), 5) << "a commented-out line is not read";
  EXPECT_EQ(value(MP::IntTime), 500) << "a negative unsigned value does not parse";
  EXPECT_EQ(value(MP::AutoAnalysis), 1) << "a switch takes 0 or 1";
  EXPECT_EQ(value(MP::ModelGain), -0.5) << "an unknown section's Gain is not read";
  EXPECT_EQ(value(MP::StartTemp), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(value(MP::PeakWidth), 8) << "an unparsable number leaves the control";
  EXPECT_EQ(value(MP::SearchType), 2);
  EXPECT_EQ(value(MP::DecimationType), 0) << "a ring value not in the list leaves the selection";
  EXPECT_EQ(text(MP::Columns), "60000,5|0:2,3,0,4,5,0");
  ASSERT_EQ(panel::ringItemCount(panel::mainpanel, MP::ParserDefaults), 3);
  EXPECT_EQ(panel::ringLabel(panel::mainpanel, MP::ParserDefaults, 1),
            "A reader whose description is far longer than a single line of the file can hold "
            "\"in one piece\"");
  EXPECT_EQ(panel::ringText(panel::mainpanel, MP::ParserDefaults, 2), "60000,5|0:2,3,0,4,5,0");
}

// A link at the chosen name is replaced by the saved file; what it pointed to is never written.
TEST_F(SettingsFileTest, SaveReplacesALinkAndLeavesWhatItPointedTo) {
  test::writeFile(folder_ / "real.ini", "old settings\r\n");
  // The link target is relative, so it resolves inside the test folder.
  fs::create_symlink("real.ini", folder_ / "link.ini");
  // Makes the new text differ from a fresh start, so the comparison proves this save wrote it.
  viewMode = 2;
  EXPECT_EQ(save(folder_ / "link.ini"), edited(golden(), "View mode = 0", "View mode = 2"));
  EXPECT_EQ(messages(), only("Success", kSaved));
  EXPECT_FALSE(fs::is_symlink(folder_ / "link.ini"));
  EXPECT_EQ(test::readFile(folder_ / "real.ini"), "old settings\r\n");
  EXPECT_EQ(namesIn(folder_), (std::set<std::string>{"link.ini", "real.ini"}));
}

// A pipe would block the save for ever and a device node replaced by a file can break the
// machine: both are refused, also behind a link, and stay as they were.
TEST_F(SettingsFileTest, PipesAndDevicesAreRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo((folder_ / "pipe.ini").c_str(), 0666), 0);
  // Creating a device node can fail for lack of rights. The result is kept so that the pipe is
  // still tested and the device checks are skipped.
  const bool device = ::mknod((folder_ / "null.ini").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  for (const char* target : {"pipe.ini", "null.ini"}) {
    if (std::string(target) == "null.ini" && !device) continue; // device nodes need root
    SCOPED_TRACE(target);
    clearMessages();
    // The returned text is ignored, since neither target is a regular file and save() yields an
    // empty string for them.
    save(folder_ / target);
    EXPECT_EQ(messages(), only("Error", kNotSaved,
                               (folder_ / target).string() +
                                   ": it is a device, a pipe or a socket, not a regular file"));
  }
  EXPECT_TRUE(fs::is_fifo(folder_ / "pipe.ini"));
  EXPECT_TRUE(!device || fs::is_character_file(folder_ / "null.ini"));
}

// Every saved file loads again. Control characters are written as \xNN and long values over
// several lines, six times their size: 2 MiB of them make a file of about 12 MiB that is read
// back, and 5 MiB would make one larger than the reader takes, which is not saved at all.
TEST_F(SettingsFileTest, ASavedFileIsAlwaysOneTheProgramReadsBack) {
  // Each control byte takes 4 characters, so a piece of 80 holds 20 bytes, and the key, piece
  // number, quotes and line end add about 40 more. That makes roughly 120 characters for 20 bytes,
  // or six times the size: about 12 MiB for the first case and 30 MiB for the second, against a
  // limit of 16 MiB.
  for (const std::size_t size : {std::size_t{2} << 20, std::size_t{5} << 20}) {
    SCOPED_TRACE(size);
    const std::string controls(size, '\x01');
    // The control bytes go into the input unescaped and on one line, so even the 5 MiB case is
    // small enough to load. It outgrows the limit when it is saved.
    loadText(edited(golden(), "Parser defaults,Value0 = \"\"",
                    "Parser defaults,Value0 = \"" + controls + "\""));
    ASSERT_EQ(panel::ringText(panel::mainpanel, MP::ParserDefaults, 0), controls);
    test::writeFile(folder_ / "big.ini", "old");
    clearMessages();
    const std::string saved = save(folder_ / "big.ini");
    if (size == std::size_t{2} << 20) {
      EXPECT_EQ(messages(), only("Success", kSaved));
      EXPECT_GT(saved.size(), 11u << 20);
      // Empties the list first, so the value checked next has to come from the file.
      panel::clearRing(panel::mainpanel, MP::ParserDefaults);
      load(folder_ / "big.ini");
      EXPECT_EQ(panel::ringText(panel::mainpanel, MP::ParserDefaults, 0), controls);
    } else {
      EXPECT_EQ(messages(), only("Error", kNotSaved,
                                 (folder_ / "big.ini").string() +
                                     ": the settings would make a file larger than the 16 MiB "
                                     "the program reads"));
      // The refusal comes before the target is touched, and save() returns the content that was
      // already there.
      EXPECT_EQ(saved, "old");
    }
  }
}

TEST_F(SettingsFileTest, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  fs::create_directory(folder_ / "folder.ini");
  test::writeFile(folder_ / "plain", "not a folder");
  // Taken before the first attempt and compared after each one, so a temporary file left by any of
  // the three failures is found.
  const std::set<std::string> names = namesIn(folder_);
  // The second line names the file and why it could not be written.
  for (const auto& [target, why] :
       {std::pair{folder_ / "folder.ini", "it is a folder"},
        std::pair{folder_ / "plain" / "x.ini", "it is not a folder"},
        std::pair{folder_ / "no" / "such" / "x.ini", "No such file or directory"}}) {
    SCOPED_TRACE(target);
    clearMessages();
    save(target);
    EXPECT_EQ(messages(), only("Error", kNotSaved, target.string() + ": " + why));
    EXPECT_EQ(namesIn(folder_), names);
    EXPECT_TRUE(fs::is_directory(folder_ / "folder.ini"));
    EXPECT_EQ(test::readFile(folder_ / "plain"), "not a folder");
  }
}

TEST_F(SettingsFileTest, ReadOnlyFolderOrFileIsNotWritten) {
  if (test::runningAsRoot()) GTEST_SKIP() << "running as root, which ignores permissions";
  const fs::path locked = folder_ / "locked";
  fs::create_directory(locked);
  test::writeFile(locked / "old.ini", "old settings\r\n");
  test::writeFile(folder_ / "readonly.ini", "read-only settings\r\n");
  // This file lies in a writable folder, where replacing it by a rename would succeed whatever its
  // own mode is. The save must therefore respect the file's permissions and not just the folder's.
  fs::permissions(folder_ / "readonly.ini", fs::perms::owner_read);
  // Without the write permission no file can be created or renamed in the folder, while read and
  // execute still let the test list it and read old.ini afterwards.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  for (const fs::path& target :
       {locked / "old.ini", locked / "new.ini", folder_ / "readonly.ini"}) {
    SCOPED_TRACE(target);
    clearMessages();
    save(target);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, kNotSaved);
    // A match at position 0 means the detail starts with the path. The reason after it is left
    // open because it may differ between the three targets.
    EXPECT_EQ(messages()[0].detail.rfind(target.string() + ": ", 0), 0u);
  }
  EXPECT_EQ(test::readFile(locked / "old.ini"), "old settings\r\n");
  EXPECT_EQ(namesIn(locked), std::set<std::string>{"old.ini"});
  EXPECT_EQ(test::readFile(folder_ / "readonly.ini"), "read-only settings\r\n");
}

TEST_F(SettingsFileTest, FullDiskLeavesTheOldFileByteForByte) {
  test::TinyFileSystem disk(folder_ / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  const std::string old = "[Setting source]\r\nProduct ID = \"QUELT_ANALYSIS_V1\"\r\n\r\n";
  test::writeFile(disk.path() / "mine.ini", old);
  // Comes after the old file is written, which would otherwise find no room either. The filler
  // file it leaves is part of the listing expected at the end.
  disk.fill();
  save(disk.path() / "mine.ini");
  EXPECT_EQ(messages(), only("Error", kNotSaved,
                             (disk.path() / "mine.ini").string() + ": No space left on device"));
  EXPECT_EQ(test::readFile(disk.path() / "mine.ini"), old);
  // A partly written temporary file would appear here as a third name.
  EXPECT_EQ(namesIn(disk.path()), (std::set<std::string>{"filler", "mine.ini"}));
}

// Settings files and a loaded run: the column format decides whether the run survives.
class SettingsAndRunTest : public SettingsFileTest {
protected:
  // Sets the shared run data and the file name control directly instead of reading a run file. The
  // 1234 in cell (1, 5) is a marker that tells whether the data was wiped or kept.
  void pretendRunLoaded() {
    data::QUELTdata.valid = 1;
    data::QUELTdata.count = 100;
    data::QUELTdata.at(1, 5) = 1234;
    data::QUELTfilename = "run.csv";
    panel::setString(panel::mainpanel, MP::Filename, "run.csv");
  }
};

// The file holds the same column format that a fresh start already has, so the run is wiped even
// though the format does not change.
TEST_F(SettingsAndRunTest, LoadingAGoodFormatWipesTheLoadedRun) {
  pretendRunLoaded();
  load(test::sourcePath("tests/data/settings/fresh_start.ini"));
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(data::QUELTdata.valid, 0);
  EXPECT_EQ(data::QUELTdata.at(1, 5), 0);
  EXPECT_EQ(text(MP::Filename), "");
  EXPECT_EQ(textColor(MP::Columns), panel::Color::Green);
}

TEST_F(SettingsAndRunTest, LoadingABadFormatKeepsTheRunAndShowsTheCheck) {
  pretendRunLoaded();
  // The format declares 4 columns but places a value in column 5, which fails the column check.
  loadText(edited(golden(), "Current parser = \"950,4|0:1,2,4,1,3,4\"",
                  "Current parser = \"950,4|0:1,5,4\""));
  EXPECT_EQ(messages(), only("Error", "Invalid column location (loc>columns or loc<0)",
                             "A value is column 5; the run file has 4 columns"));
  EXPECT_EQ(data::QUELTdata.valid, 1);
  EXPECT_EQ(data::QUELTdata.at(1, 5), 1234);
  EXPECT_EQ(text(MP::Filename), "run.csv");
  // The bad format is still shown in the control, in red, while the run data and its file name
  // stay. The user can thus see and correct the text.
  EXPECT_EQ(text(MP::Columns), "950,4|0:1,5,4");
  EXPECT_EQ(textColor(MP::Columns), panel::Color::Red);
}

// "default.ini" in the working directory at start-up.
class DefaultSettingsTest : public test::HeadlessProgramTest {
protected:
  test::TempDir temp_;
};

TEST_F(DefaultSettingsTest, DefaultIniInTheWorkingDirectoryIsLoadedAtStartUp) {
  test::writeFile(temp_ / "default.ini", edited(golden(), "View mode = 0", "View mode = 2"));
  // The file must be in place and the working directory changed before restart(), because the
  // lookup happens during start-up under a relative name. The start made by the fixture itself
  // came too early to see it.
  test::ScopedWorkingDirectory here(temp_.path());
  restart();
  EXPECT_EQ(viewMode, 2);
  EXPECT_TRUE(panel::menuItemChecked(panel::mainpanel, panel::ViewMenu::Advanced));
  EXPECT_FALSE(panel::isDimmed(panel::mainpanel, MP::TimeData));
  // The flag reads 0 after start-up whether default.ini was loaded, refused or could not be read,
  // as the other two tests confirm.
  EXPECT_EQ(loadDefaultSettings, 0);
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(dialogs().requests().empty()) << "no file dialog at start-up";
}

TEST_F(DefaultSettingsTest, IncompatibleDefaultIniIsReportedAndTheDefaultsStay) {
  // Asks for view mode 2 but carries no product ID, so the 0 found afterwards shows that nothing
  // from the file was applied.
  test::writeFile(temp_ / "default.ini", "[Interface]\r\nView mode = 2\r\n");
  test::ScopedWorkingDirectory here(temp_.path());
  restart();
  EXPECT_EQ(messages(), (std::vector<panel::ScriptedDialogs::Message>{
                            {"Error", kNotCompatible,
                             "default.ini has no Product ID \"QUELT_ANALYSIS_V1\" in its "
                             "[Setting source] section"}}));
  EXPECT_EQ(viewMode, 0);
  EXPECT_EQ(loadDefaultSettings, 0);
}

TEST_F(DefaultSettingsTest, UnreadableDefaultIniIsPassedOver) {
  // A folder under the expected name exists but cannot be read as a file. It is passed over
  // without a message, as with a load from the menu.
  fs::create_directory(temp_ / "default.ini");
  test::ScopedWorkingDirectory here(temp_.path());
  restart();
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(viewMode, 0);
  EXPECT_EQ(loadDefaultSettings, 0);
}

} // namespace
} // namespace quelt::app
