#include "files/folder.h"
#include "files/identity.h"
#include "files/reading.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace quelt::files {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Every name that leads to an input is known as that input: the name itself, a link to it, a
// link to the link, another hard link, a path through a linked folder.
TEST(InputFiles, EveryNameOfAnInputIsKnownAsIt) {
  TempDir dir;
  test::writeFile(dir / "run.csv", "1,2,3,4\n");
  test::writeFile(dir / "other.csv", "1,2,3,4\n");
  fs::create_symlink(dir / "run.csv", dir / "link.csv");
  fs::create_symlink(dir / "link.csv", dir / "link to link.csv");
  fs::create_hard_link(dir / "run.csv", dir / "hard.csv");
  fs::create_directory_symlink(dir.path(), dir / "here");
  InputFiles inputs;
  inputs.add(dir / "link.csv");
  inputs.add(dir / "missing.csv"); // nothing there: nothing to protect
  for (const char* name : {"run.csv", "link.csv", "link to link.csv", "hard.csv", "here/run.csv"})
    EXPECT_TRUE(inputs.holds(dir / name)) << name;
  for (const char* name : {"other.csv", "missing.csv", "new.rdml"})
    EXPECT_FALSE(inputs.holds(dir / name)) << name;
  EXPECT_FALSE(InputFiles().holds(dir / "run.csv"));
}

TEST(Folder, AScratchFileHasNoNameAndHoldsWhatIsWritten) {
  TempDir dir;
  const Folder folder = Folder::open(dir.path());
  {
    const Descriptor scratch = folder.scratchFile();
    ASSERT_TRUE(scratch);
    ASSERT_EQ(::write(scratch.get(), "scratch", 7), 7);
    char back[8] = {};
    ASSERT_EQ(::pread(scratch.get(), back, 7, 0), 7);
    EXPECT_STREQ(back, "scratch");
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_FALSE(Folder::open(dir / "missing").scratchFile());
}

// The program's own files are never read through a link, nor from a pipe.
TEST(Reading, WithLinksRefusedALinkIsNotRead) {
  TempDir dir;
  test::writeFile(dir / "own.json", "{}");
  fs::create_symlink(dir / "own.json", dir / "link.json");
  ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0666), 0);
  EXPECT_EQ(readWholeFile(dir / "own.json", 100, Links::Refuse), "{}");
  EXPECT_EQ(openForReading(dir / "link.json", 100, Links::Refuse).refusal, ReadRefusal::NotRegular);
  EXPECT_EQ(openForReading(dir / "pipe.json", 100, Links::Refuse).refusal, ReadRefusal::NotRegular);
  EXPECT_EQ(readWholeFile(dir / "link.json", 100), "{}"); // the user's own names are followed
}

} // namespace
} // namespace quelt::files
