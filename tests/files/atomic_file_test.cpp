/*
 * Replaces files on the real file system and checks what is left behind: the target's bytes, its
 * type or permissions, and often the folder's whole listing, where a forgotten temporary would
 * show. An AtomicFile is opened, written and then committed, and the old content has to stay
 * readable until that commit; writeWholeFile does the whole job in one call and reports a reason
 * when it fails. Cases that depend on another user or on competing processes run in forked
 * children, and those that need a device node or a small disk are skipped where these cannot be
 * made.
 */
#include "files/atomic_file.h"

#include "test_support.h"
#include "tiny_file_system.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace quelt::files {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Hidden names are listed too, since directory_iterator leaves out only "." and "..", so a
// temporary whose name starts with a dot is counted. The set makes comparisons independent of the
// unspecified iteration order.
std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Binding creates the socket's node in the folder, and the node stays after the descriptor is
// closed, so the caller gets a socket file with no process behind it.
bool makeSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // At most size - 1 bytes go into the zeroed struct, so the path keeps its terminating null.
  path.native().copy(address.sun_path, sizeof address.sun_path - 1);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

TEST(AtomicFile, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions) {
  TempDir dir;
  EXPECT_TRUE(writeWholeFile(dir / "a.txt", "first").ok());
  EXPECT_EQ(readFile(dir / "a.txt"), "first");
  // Sets mode 0640 explicitly so that the check after the second write has a known mode to find; a
  // replacement that arrives as a new file has to carry it over.
  fs::permissions(dir / "a.txt",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const WriteResult second = writeWholeFile(Folder::open(dir.path()), "a.txt", "second");
  EXPECT_TRUE(second.ok()) << second.error;
  EXPECT_EQ(readFile(dir / "a.txt"), "second");
  EXPECT_EQ(fs::status(dir / "a.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"a.txt"}); // no temporary left
}

TEST(AtomicFile, StreamsIntoItsDescriptorAndShowsNothingBeforeTheCommit) {
  TempDir dir;
  writeFile(dir / "out.csv", "old");
  {
    AtomicFile file(dir / "out.csv");
    ASSERT_TRUE(file.ok()) << file.error();
    // The raw descriptor and file.write share one file offset, so "new " followed by "bytes" must
    // end up as "new bytes".
    ASSERT_EQ(::write(file.descriptor(), "new ", 4), 4);
    EXPECT_TRUE(file.write("bytes"));
    EXPECT_EQ(readFile(dir / "out.csv"), "old");
    EXPECT_EQ(entries(dir.path()).size(), 2u); // the target and the temporary beside it
    EXPECT_TRUE(file.commit()) << file.error();
  }
  EXPECT_EQ(readFile(dir / "out.csv"), "new bytes");
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"out.csv"});
}

TEST(AtomicFile, AWriteGivenUpOrNeverCommittedLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  writeFile(dir / "keep.ini", "old");
  {
    // Leaves the scope without a commit, so the destructor alone has to remove the temporary.
    AtomicFile file(dir / "keep.ini");
    file.write("half");
  }
  {
    AtomicFile file(dir / "keep.ini");
    file.write("half");
    // A commit after discard must report failure; success here would mean that "half" could still
    // replace the old text.
    file.discard();
    EXPECT_FALSE(file.commit());
  }
  EXPECT_EQ(readFile(dir / "keep.ini"), "old");
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"keep.ini"});
}

// Nothing that is not a regular file is ever opened or replaced, and links are not followed.
TEST(AtomicFile, RefusesFoldersPipesAndSocketsAndReplacesLinksWithoutFollowingThem) {
  TempDir dir;
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0666), 0);
  ASSERT_TRUE(makeSocket(dir / "socket"));
  for (const char* name : {"folder", "pipe", "socket"}) {
    // symlink_status describes the node itself without following or opening it, so asking about
    // the pipe cannot block.
    const fs::file_status before = fs::symlink_status(dir / name);
    const WriteResult result = writeWholeFile(dir / name, "data");
    EXPECT_FALSE(result.ok()) << name;
    EXPECT_EQ(result.error, std::string(name) == "folder"
                                ? "it is a folder"
                                : "it is a device, a pipe or a socket, not a regular file");
    EXPECT_EQ(fs::symlink_status(dir / name).type(), before.type()) << name;
  }

  writeFile(dir / "elsewhere.txt", "someone else's");
  fs::create_symlink(dir / "elsewhere.txt", dir / "link-to-file");
  fs::create_symlink(dir / "pipe", dir / "link-to-pipe");
  // Following this link would create "missing", which is why its absence is checked at the end.
  fs::create_symlink(dir / "missing", dir / "dangling");
  for (const char* link : {"link-to-file", "link-to-pipe", "dangling"}) {
    EXPECT_TRUE(writeWholeFile(dir / link, "mine").ok()) << link;
    // Asks about the name itself: a link still in place would be reported as a link, even if it
    // led to a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / link))) << link;
    EXPECT_EQ(readFile(dir / link), "mine");
  }
  EXPECT_EQ(readFile(dir / "elsewhere.txt"), "someone else's");
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

// Making a device node normally needs root, hence the skip. Afterwards the node must still be a
// character device, because a rename over it would have turned it into a regular file.
TEST(AtomicFile, RefusesADeviceNodeWithoutOpeningIt) {
  TempDir dir;
  // The node of the null device, made inside the test folder: it is only looked at.
  if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "device nodes cannot be made here (needs root)";
  const WriteResult result = writeWholeFile(dir / "null", "data");
  EXPECT_EQ(result.error, "it is a device, a pipe or a socket, not a regular file");
  EXPECT_TRUE(fs::is_character_file(dir / "null"));
}

TEST(AtomicFile, RefusesNamesThatAreNotPlainAndFilesTheUserMayNotWrite) {
  TempDir dir;
  const Folder folder = Folder::open(dir.path());
  // The empty name and "." stand for the folder itself, ".." for its parent, and "a/b" for
  // something a level further down; none is an entry directly inside the folder.
  for (const char* name : {"", ".", "..", "a/b"})
    EXPECT_EQ(writeWholeFile(folder, name, "x").error, "it is not a plain file name") << name;
  EXPECT_FALSE(writeWholeFile(dir / "no-such-folder" / "a.txt", "x").ok());
  EXPECT_FALSE(fs::exists(dir / "no-such-folder"));

  // Root may write any file: the refusal is checked as an ordinary user ("nobody") then.
  writeFile(dir / "read-only.txt", "old");
  // Mode 0404 gives nobody the right to write. Renaming over a file needs write permission only on
  // its folder, so the refusal has to come from looking at the file's own permissions.
  fs::permissions(dir / "read-only.txt", fs::perms::owner_read | fs::perms::others_read);
  // Dropping root cannot be undone, so it happens in a child. The child leaves through _exit,
  // which runs neither the TempDir destructor nor the test framework's cleanup a second time.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, because after setuid the process would no longer have the right to
    // change it. Exit status 2 means the switch failed, 1 means a wrong error text.
    if (test::runningAsRoot() && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    ::_exit(writeWholeFile(dir / "read-only.txt", "new").error == "Permission denied" ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(readFile(dir / "read-only.txt"), "old");
}

TEST(AtomicFile, NamesUpToTheFileSystemLimitCanBeWritten) {
  TempDir dir;
  // One byte plus 127 two-byte characters makes 255. The leading "a" puts each accented character
  // at an odd offset, so cutting the name to any even length would split one.
  std::string accented = "a";
  for (int i = 0; i < 127; ++i)
    accented += "\xC3\xA9"; // é: the temporary name must not cut it in half
  for (const std::string& name : {std::string(255, 'n'), accented}) {
    ASSERT_EQ(name.size(), 255u);
    EXPECT_TRUE(writeWholeFile(dir / name, "x").ok());
    EXPECT_EQ(readFile(dir / name), "x");
  }
  EXPECT_EQ(entries(dir.path()).size(), 2u);
}

TEST(AtomicFile, AFullDiskLeavesTheOldFileWholeAndIsReported) {
  TempDir dir;
  test::TinyFileSystem disk(dir / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  writeFile(disk.path() / "old.csv", std::string(1000, 'o'));
  disk.fill();
  // The new text is a hundred times the old one, so it cannot fit on the filled disk. The old file
  // must survive in full, and the partly written temporary must be gone.
  const WriteResult result = writeWholeFile(disk.path() / "old.csv", std::string(100000, 'n'));
  EXPECT_EQ(result.error, "No space left on device");
  EXPECT_EQ(readFile(disk.path() / "old.csv"), std::string(1000, 'o'));
  EXPECT_EQ(entries(disk.path()), (std::set<std::string>{"filler", "old.csv"}));
}

// Processes replacing one file over and over: a reader only ever sees one writer's whole text.
TEST(AtomicFile, ConcurrentWritersLeaveOneWholeFile) {
  TempDir dir;
  const fs::path target = dir / "shared.csv";
  // Letter and length both depend on the writer: writer 2 writes 200002 times 'c'. A mixed or cut
  // text therefore equals none of the five whole ones.
  const auto textOf = [](int writer) { return std::string(200000 + writer, char('a' + writer)); };
  // The target exists before the first fork, so the reader has a whole text to find from the
  // start.
  writeFile(target, textOf(0));
  std::vector<pid_t> writers;
  for (int w = 1; w <= 4; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (int i = 0; i < 30; ++i)
        if (!writeWholeFile(target, textOf(w)).ok()) ::_exit(1);
      ::_exit(0);
    }
    writers.push_back(pid);
  }
  std::set<std::string> whole;
  for (int w = 0; w <= 4; ++w)
    whole.insert(textOf(w));
  while (!writers.empty()) {
    EXPECT_EQ(whole.count(readFile(target)), 1u);
    // With WNOHANG, waitpid returns 0 while a child is still running, and that child stays in the
    // list. A finished one is reaped, its exit status checked and its id dropped, so the reading
    // loop ends once all four are done.
    std::erase_if(writers, [](pid_t pid) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == 0) return false;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      return true;
    });
  }
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"shared.csv"});
}

} // namespace
} // namespace quelt::files
