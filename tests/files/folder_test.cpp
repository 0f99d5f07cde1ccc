/*
 * Checks how a Folder is opened, created and entered: create also makes missing parents, while
 * inner makes or reuses one folder directly below. A failed Folder is still an object, with ok()
 * false and the reason in error(), and handing it to writeWholeFile must fail too.
 */
#include "files/atomic_file.h"
#include "files/folder.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace quelt::files {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(Folder, InnerFolderIsCreatedOnceAndWrittenInto) {
  TempDir dir;
  const Folder top = Folder::create(dir / "exports" / "today");
  ASSERT_TRUE(top.ok()) << top.error();
  // The first round creates "run 1"; the second finds it there and must accept it, and also
  // replace the file inside.
  for (int round = 0; round < 2; ++round) {
    const Folder run = top.inner("run 1");
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_TRUE(writeWholeFile(run, "QUELT.csv", "data").ok());
  }
  EXPECT_EQ(test::readFile(dir / "exports" / "today" / "run 1" / "QUELT.csv"), "data");
}

// A folder the program makes inside the user's folder is never reached through a link.
TEST(Folder, InnerNamesThatAreLinksFilesOrNotPlainAreRefused) {
  TempDir dir;
  fs::create_directory(dir / "elsewhere");
  fs::create_directory(dir / "chosen");
  // The link leads to a real, writable folder, so following it would succeed; only the check for a
  // link can refuse it.
  fs::create_directory_symlink(dir / "elsewhere", dir / "chosen" / "linked");
  test::writeFile(dir / "chosen" / "file", "x");
  ASSERT_EQ(::mkfifo((dir / "chosen" / "pipe").c_str(), 0666), 0);
  const Folder chosen = Folder::open(dir / "chosen");
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"linked", "it is a symbolic link, which is never followed"},
      {"file", "it is not a folder"},
      {"pipe", "it is not a folder"},
      {".", "it is not a plain folder name"},
      {"..", "it is not a plain folder name"},
      {"a/b", "it is not a plain folder name"},
      {"", "it is not a plain folder name"},
  };
  for (const auto& c : cases) {
    const Folder inner = chosen.inner(c.name);
    EXPECT_FALSE(inner.ok()) << c.name;
    EXPECT_EQ(inner.error(), c.reason) << c.name;
    // A caller that ignores the failed inner folder must still write nothing, neither into the
    // linked folder nor anywhere else.
    EXPECT_FALSE(writeWholeFile(inner, "QUELT.csv", "x").ok()) << c.name;
  }
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
  EXPECT_FALSE(fs::exists(dir / "a"));
}

TEST(Folder, AFileOrAPipeIsNotAFolder) {
  TempDir dir;
  test::writeFile(dir / "file", "x");
  // Nothing writes to this pipe, so an open that waited for the other end would hang the test.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0666), 0);
  EXPECT_EQ(Folder::open(dir / "file").error(), "it is not a folder");
  EXPECT_EQ(Folder::open(dir / "pipe").error(), "it is not a folder");
  EXPECT_FALSE(Folder::create(dir / "file" / "below").ok());
  EXPECT_FALSE(Folder::open(dir / "missing").ok());
}

} // namespace
} // namespace quelt::files
