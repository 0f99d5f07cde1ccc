/*
 * Tests the export of the session's blocks to CSV files and the naming of reaction outputs. The
 * export tests fill the global blocks, script the dialogs' answers, run the Export menu command,
 * and then compare the folder's files, the messages and the status notes with what is expected.
 * The later ones put obstacles in the way, such as a folder without write permission, a full disk
 * or a pipe, and check that earlier files survive and that one message tells what failed.
 */
#include "app/cli_export.h"
#include "app/data_export.h"
#include "headless_program.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"
#include "test_support.h"
#include "tiny_file_system.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::app {
namespace {

namespace fs = std::filesystem;

// The second line of each export file, one title for each of the nine numbers in a data line. It
// is compared byte for byte, so the mixed capitals matter.
const char* const kTitles =
    "Time (min),Chan A,Chan B,Chan NA,CHAN NB,TEMP A,TEMP B,TEMP NA,TEMP NB";
const char* const kNotWritten =
    "Could not write export file to disk. Try running in administrator mode";

// The lines are views into the text, so callers keep the file's contents in a variable of their
// own. A final newline adds no empty line: "a\nb\n" gives two lines.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

std::vector<double> numbersOf(std::string_view line) {
  std::vector<double> numbers;
  for (;;) {
    const auto comma = line.find(',');
    const std::string_view field = line.substr(0, comma);
    double value = 0;
    // from_chars ignores the locale, and the end check demands that the whole field be used, so an
    // empty field or a trailing space fails.
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    EXPECT_TRUE(error == std::errc() && end == field.data() + field.size()) << field;
    numbers.push_back(value);
    // The last field is the one with no comma after it, so a trailing comma would give one more,
    // empty field and fail.
    if (comma == std::string_view::npos) return numbers;
    line.remove_prefix(comma + 1);
  }
}

// Lists entries of every kind, so a temporary file left behind by an export would show up in the
// comparisons.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Runs the export the way a user does, through the menu, with a fresh temporary folder for each
// test.
class ExportTest : public test::HeadlessProgramTest {
protected:
  void exportTo(const fs::path& folder) {
    // The answer has to be waiting before the command runs, because the command asks for the
    // folder while it is running.
    dialogs().answer(folder.string());
    menu(panel::FileMenu::Export);
  }
  // A block holding data: a distinct value in every cell.
  static void fill(session::ChannelBlock& block, double base, int count = data::kCapacity) {
    // Row 2, sample 3 with base 1 holds 1 + 0.25 + 0.003 = 1.253. All samples are filled even when
    // count is smaller, so the rows beyond the count have known contents too.
    for (int row = 0; row < data::kRows; ++row)
      for (int sample = 0; sample < data::kCapacity; ++sample)
        block.at(row, sample) = base + row * 0.125 + sample * 1e-3;
    block.valid = 1;
    block.count = count;
  }

  // Must stay declared before folder_, which is a reference to this object's path and is
  // initialised after it.
  test::TempDir temp_;
  const fs::path& folder_ = temp_.path();
};

// The name is the file's stem, an underscore and the well. Slashes, backslashes, control
// characters and bytes that are not valid UTF-8 become a percent sign with two hex digits. The
// percent sign is escaped as well, so a well named "%2F" cannot give the same name as one named
// "/". A leading dot is also escaped.
TEST(ReactionOutputName, EscapesWhatCouldNotStandInAFileName) {
  const struct {
    const char* file;
    std::string well;
    std::string name;
  } cases[] = {
      {"plate.rdml", "A1", "plate_A1"},
      {"in/plate.rdml", "A/1", "plate_A%2F1"},
      {"plate.rdml", "../..", "plate_..%2F.."},
      {"plate.rdml", "a\\b%c", "plate_a%5Cb%25c"},
      {"plate.rdml", "\t\x7f", "plate_%09%7F"},
      {"plate.rdml", "\xc3\xa9\xff\xc3", "plate_\xc3\xa9%FF%C3"}, // é kept, stray bytes not
      {".rdml", "A1", "%2Erdml_A1"},
      {"plate.rdml", "", "plate_"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(reactionOutputName(c.file, c.well), c.name) << c.file << " " << c.well;
  // Cut at 200 bytes, never inside an escape or a character.
  const std::string escapes = reactionOutputName("p.rdml", std::string(300, '/'));
  // "p_" leaves 198 of the 200 bytes, which is exactly 66 escapes of three bytes.
  EXPECT_EQ(
      escapes, "p_" + [] {
        std::string s;
        for (int i = 0; i < 66; ++i)
          s += "%2F";
        return s;
      }());
  const std::string characters = reactionOutputName("p.rdml", std::string(300, 'a'));
  EXPECT_EQ(characters.size(), 200u);
  const std::string twoByte = reactionOutputName("pp.rdml", [] {
    std::string s;
    for (int i = 0; i < 150; ++i)
      s += "\xc3\xa9";
    return s;
  }());
  // One more character would make 201 bytes, so the cut falls a byte short of the limit.
  EXPECT_EQ(twoByte.size(), 199u); // "pp_" and 98 characters of two bytes
}

TEST_F(ExportTest, NothingToExportAfterStartUp) {
  std::vector<std::pair<int, bool>> shown;
  // Records each panel shown or hidden, so that a wait panel flashing up would be noticed.
  panel::setRuntimeHooks(
      {[&](int panel, bool visible) { shown.emplace_back(panel, visible); }, nullptr, nullptr});
  menu(panel::FileMenu::Export);
  // The hook refers to the local vector, so it is removed before that goes out of scope.
  panel::setRuntimeHooks({});
  EXPECT_TRUE(namesIn(folder_).empty());
  EXPECT_TRUE(messages().empty());
  // Nothing to write: no folder asked for, no wait, no box, a note in the status bar.
  EXPECT_TRUE(dialogs().requests().empty());
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(dialogs().statusNotes(),
            std::vector<std::string>{"Nothing exported: no stage holds data yet"});
}

TEST_F(ExportTest, WritesOneFileForEachBlockWithData) {
  const struct {
    session::ChannelBlock& block;
    const char* name;
  } blocks[] = {
      {session::QUELTdata, "QUELT"},         {session::filteredData, "Filtered"},
      {session::croppedData, "Cropped"},     {session::decimData, "Deciminated"},
      {session::diffData, "Differentiated"}, {session::normData, "Normalized"},
      {session::compData, "Relative"},
  };
  // Filtered and Normalized (1 and 5) stay without data, which leaves five files. The base is the
  // block's index, so contents written under another block's name would be noticed.
  for (std::size_t i = 0; i < std::size(blocks); ++i)
    if (i != 1 && i != 5) fill(blocks[i].block, static_cast<double>(i));
  exportTo(folder_);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(dialogs().statusNotes(),
            std::vector<std::string>{"Exported 5 files to " + folder_.string()});
  EXPECT_EQ(namesIn(folder_), (std::set<std::string>{"QUELT.csv", "Cropped.csv", "Deciminated.csv",
                                                     "Differentiated.csv", "Relative.csv"}));
  for (std::size_t i = 0; i < std::size(blocks); ++i) {
    if (i == 1 || i == 5) continue;
    SCOPED_TRACE(blocks[i].name);
    const std::string file = test::readFile(folder_ / (std::string(blocks[i].name) + ".csv"));
    // rfind() from position 0 can match only at the start, so this tests how the file begins.
    EXPECT_EQ(file.rfind(std::string(blocks[i].name) + "\n" + kTitles + "\n", 0), 0u);
    EXPECT_EQ(file.find('\r'), std::string::npos);
    const auto lines = linesOf(file);
    // The name, the titles, then one line for each sample the block can hold.
    ASSERT_EQ(lines.size(), 2u + data::kCapacity);
    EXPECT_EQ(file.back(), '\n');
    // The first two samples and the last one stand for the rest; comparing every cell is left to
    // the next test.
    for (int sample : {0, 1, 31999}) {
      const auto numbers = numbersOf(lines[2 + sample]);
      ASSERT_EQ(numbers.size(), 9u);
      for (int row = 0; row < data::kRows; ++row)
        EXPECT_EQ(numbers[row], blocks[i].block.at(row, sample)) << row << "," << sample;
    }
  }
}

TEST_F(ExportTest, EveryNumberReadsBackBitForBit) {
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 random(7);
  // Values that careless formatting loses: negative zero, fractions without an exact binary form,
  // the smallest subnormal and normal numbers, the largest finite ones and infinity.
  const double special[] = {0.0,
                            -0.0,
                            0.1,
                            1.0 / 3.0,
                            -4096,
                            1044479,
                            5e-324,
                            2.2250738585072014e-308,
                            std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::max(),
                            123456789012345678.0,
                            std::numeric_limits<double>::infinity()};
  for (int row = 0; row < data::kRows; ++row)
    for (int sample = 0; sample < data::kCapacity; ++sample) {
      double value = 0;
      const std::uint64_t bits = random();
      // Each row starts with the 12 special values. After them, even samples take any bit pattern,
      // and odd ones a number from -1000 to 1000 in steps of 0.001.
      if (sample < static_cast<int>(std::size(special)))
        value = special[sample];
      else if (sample % 2 == 0)
        value = std::bit_cast<double>(bits);
      else
        value = static_cast<double>(bits % 2000001) / 1000.0 - 1000.0;
      // Random bits can form a NaN, whose exact bits do not survive being written as text.
      if (std::isnan(value)) value = 1.5;
      session::normData.at(row, sample) = value;
    }
  session::normData.valid = 1;
  exportTo(folder_);
  const std::string file = test::readFile(folder_ / "Normalized.csv");
  const auto lines = linesOf(file);
  ASSERT_EQ(lines.size(), 2u + data::kCapacity);
  int mismatches = 0;
  for (int sample = 0; sample < data::kCapacity; ++sample) {
    const auto numbers = numbersOf(lines[2 + sample]);
    // Stops the test before a short line is indexed past its end.
    ASSERT_EQ(numbers.size(), 9u) << sample;
    for (int row = 0; row < data::kRows; ++row)
      if (std::bit_cast<std::uint64_t>(numbers[row]) !=
          std::bit_cast<std::uint64_t>(session::normData.at(row, sample)))
        ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(ExportTest, ShortBlockStillGivesEveryRow) {
  fill(session::QUELTdata, 1.0, 500);
  // fill() left 1 + 0.5 + 0.5 = 2 in this cell, so 77.5 can come only from this line.
  session::QUELTdata.at(4, 500) = 77.5; // beyond the samples: written as the block holds it
  exportTo(folder_);
  const std::string file = test::readFile(folder_ / "QUELT.csv");
  const auto lines = linesOf(file);
  ASSERT_EQ(lines.size(), 2u + data::kCapacity);
  // Two heading lines come first, so sample 500 is at index 502. Field 4 is row 4 of the block.
  EXPECT_EQ(numbersOf(lines[502])[4], 77.5); // file line 503
  EXPECT_EQ(numbersOf(lines.back())[0], session::QUELTdata.at(0, 31999));
}

TEST_F(ExportTest, ExportingAgainReplacesOnlyTheFilesOfBlocksWithData) {
  fill(session::QUELTdata, 1.0);
  fill(session::filteredData, 2.0);
  exportTo(folder_);
  test::writeFile(folder_ / "notes.txt", "mine");
  const std::string filtered = test::readFile(folder_ / "Filtered.csv");
  fill(session::QUELTdata, 5.0);
  // Filtered.csv now belongs to a block without data; the second export must neither delete nor
  // empty it.
  session::wipe(session::filteredData);
  // QUELT.csv is still there from the first export, so the second one asks, and needs a yes to go
  // on.
  dialogs().answerConfirm(true);
  exportTo(folder_);
  EXPECT_TRUE(messages().empty());
  // Asked first, naming the one file that would be replaced.
  ASSERT_EQ(dialogs().requests().back().kind, "confirm");
  EXPECT_EQ(dialogs().requests().back().pattern,
            "Replace the export files already in this folder?");
  EXPECT_EQ(namesIn(folder_), (std::set<std::string>{"QUELT.csv", "Filtered.csv", "notes.txt"}));
  EXPECT_EQ(test::readFile(folder_ / "Filtered.csv"), filtered);
  EXPECT_EQ(test::readFile(folder_ / "notes.txt"), "mine");
  const std::string file = test::readFile(folder_ / "QUELT.csv");
  const auto lines = linesOf(file);
  ASSERT_EQ(lines.size(), 2u + data::kCapacity);
  // Sample 0 of row 0 is the base itself: 5 from the second fill, where the first export wrote 1.
  EXPECT_EQ(numbersOf(lines[2])[0], 5.0);
}

TEST_F(ExportTest, UnwritableFolderGivesOneMessageNamingTheFiles) {
  fill(session::QUELTdata, 1.0);
  fill(session::decimData, 2.0);
  fill(session::compData, 3.0);
  // Sets up two obstacles: a plain file to be chosen as the folder, and a folder standing at the
  // name of one export file.
  test::writeFile(folder_ / "plain", "not a folder");
  fs::create_directory(folder_ / "QUELT.csv");
  // One message: the files that could not be written, where, and why.
  auto oneFor = [](const fs::path& folder, const std::string& files, const std::string& why) {
    return std::vector<panel::ScriptedDialogs::Message>{
        {"Error", kNotWritten, files + " in " + folder.string() + ": " + why}};
  };
  exportTo(folder_ / "plain");
  EXPECT_EQ(messages(), oneFor(folder_ / "plain", "QUELT.csv, Deciminated.csv and Relative.csv",
                               "it is not a folder"));
  EXPECT_TRUE(dialogs().statusNotes().empty()) << "no success to tell";
  // Messages add up over a test, so they are cleared for each comparison to see a single export.
  clearMessages();
  exportTo(folder_ / "missing");
  EXPECT_EQ(messages(), oneFor(folder_ / "missing", "QUELT.csv, Deciminated.csv and Relative.csv",
                               "No such file or directory"));
  // The export does not create a chosen folder that does not exist.
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  clearMessages();
  // A file that cannot be replaced fails alone; the others are written.
  dialogs().answerConfirm(true);
  exportTo(folder_);
  EXPECT_EQ(messages(), oneFor(folder_, "QUELT.csv", "it is a folder"));
  // Two of the three blocks were written, so the success note appears beside the error.
  EXPECT_EQ(dialogs().statusNotes(),
            std::vector<std::string>{"Exported 2 files to " + folder_.string()});
  EXPECT_TRUE(fs::is_regular_file(folder_ / "Deciminated.csv"));
  EXPECT_TRUE(fs::is_regular_file(folder_ / "Relative.csv"));
}

TEST_F(ExportTest, ReadOnlyFolderGivesOneMessageNamingTheFiles) {
  // For root the folder would stay writable, and the export would succeed.
  if (test::runningAsRoot()) GTEST_SKIP() << "running as root, which ignores permissions";
  fill(session::QUELTdata, 1.0);
  fill(session::diffData, 2.0);
  // Reading and entering stay allowed, so only the creation of files is refused.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  exportTo(folder_);
  // Restored before the checks, so that the temporary folder can be cleaned up even if one of them
  // fails.
  fs::permissions(folder_, fs::perms::owner_all);
  EXPECT_EQ(messages(), (std::vector<panel::ScriptedDialogs::Message>{
                            {"Error", kNotWritten,
                             "QUELT.csv and Differentiated.csv in " + folder_.string() +
                                 ": Permission denied"}}));
  EXPECT_TRUE(namesIn(folder_).empty());
}

TEST_F(ExportTest, FullDiskWhileWritingTheDataIsReportedAndLeavesTheOldFiles) {
  test::TinyFileSystem disk(folder_ / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  test::writeFile(disk.path() / "QUELT.csv", "an earlier export");
  fill(session::QUELTdata, 1.0);
  fill(session::filteredData, 2.0);
  // The earlier QUELT.csv makes the export ask first; without a yes it would not get as far as the
  // full disk.
  dialogs().answerConfirm(true);
  exportTo(disk.path());
  // Each file's data do not fit: the files of an earlier export stay, no half file is left.
  EXPECT_EQ(messages(), (std::vector<panel::ScriptedDialogs::Message>{
                            {"Error", kNotWritten,
                             "QUELT.csv and Filtered.csv in " + disk.path().string() +
                                 ": No space left on device"}}));
  EXPECT_EQ(namesIn(disk.path()), std::set<std::string>{"QUELT.csv"});
  // The old contents are whole although the write failed, so the new data cannot have been written
  // over them in place.
  EXPECT_EQ(test::readFile(disk.path() / "QUELT.csv"), "an earlier export");
}

// What stands at a file's name in the chosen folder: a pipe is refused without waiting for a
// reader, a link is replaced and what it pointed to stays as it was.
TEST_F(ExportTest, PipesAreRefusedAndLinksReplacedNeverFollowed) {
  // Three blocks for three situations: a link at QUELT.csv, a pipe at Filtered.csv and nothing at
  // Cropped.csv.
  fill(session::QUELTdata, 1.0);
  fill(session::filteredData, 2.0);
  fill(session::croppedData, 3.0);
  const fs::path chosen = folder_ / "chosen";
  fs::create_directory(chosen);
  test::writeFile(folder_ / "elsewhere.csv", "not an export");
  fs::create_symlink(folder_ / "elsewhere.csv", chosen / "QUELT.csv");
  // Opening a pipe for writing normally blocks until someone reads it, so an export that simply
  // opened it would hang the test here.
  ASSERT_EQ(::mkfifo((chosen / "Filtered.csv").c_str(), 0666), 0);
  dialogs().answerConfirm(true);
  exportTo(chosen);
  EXPECT_EQ(messages(), (std::vector<panel::ScriptedDialogs::Message>{
                            {"Error", kNotWritten,
                             "Filtered.csv in " + chosen.string() +
                                 ": it is a device, a pipe or a socket, not a regular file"}}));
  EXPECT_EQ(test::readFile(folder_ / "elsewhere.csv"), "not an export");
  // The name now holds a regular file with the full export, while the link's former target keeps
  // its text.
  EXPECT_FALSE(fs::is_symlink(chosen / "QUELT.csv"));
  EXPECT_EQ(linesOf(test::readFile(chosen / "QUELT.csv")).size(), 2u + data::kCapacity);
  EXPECT_TRUE(fs::is_fifo(chosen / "Filtered.csv"));
  EXPECT_EQ(namesIn(chosen), (std::set<std::string>{"QUELT.csv", "Filtered.csv", "Cropped.csv"}));
}

TEST_F(ExportTest, DecliningToReplaceWritesNothing) {
  fill(session::QUELTdata, 1.0);
  fill(session::compData, 2.0);
  test::writeFile(folder_ / "Relative.csv", "mine");
  test::writeFile(folder_ / "QUELT.csv", "mine too");
  exportTo(folder_); // the scripted answer to the question is no
  // The first request is for the folder and the second is the question; the count is asserted
  // before the second is indexed.
  ASSERT_EQ(dialogs().requests().size(), 2u);
  EXPECT_EQ(dialogs().requests()[1].kind, "confirm");
  EXPECT_EQ(dialogs().requests()[1].title, "Warning");
  EXPECT_EQ(test::readFile(folder_ / "Relative.csv"), "mine");
  EXPECT_EQ(test::readFile(folder_ / "QUELT.csv"), "mine too");
  // Declining is neither an error nor a success, so there is no message and no status note.
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(dialogs().statusNotes().empty());
}

TEST_F(ExportTest, ExportDataLeavesABlockWithoutDataAlone) {
  test::writeFile(folder_ / "Cropped.csv", "earlier export");
  // Calls the function directly, without the menu, on a block this test has not filled. The
  // earlier file keeps its contents and no message appears.
  ExportData(folder_, session::croppedData, "Cropped");
  EXPECT_EQ(test::readFile(folder_ / "Cropped.csv"), "earlier export");
  EXPECT_TRUE(messages().empty());
}

} // namespace
} // namespace quelt::app
