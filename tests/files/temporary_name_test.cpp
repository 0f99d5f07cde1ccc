/*
 * Checks the names given to temporaries and the cleanup that relies on them: temporaryName puts
 * the process id into the name, temporaryOwner reads it back, and writeWholeFile uses this to
 * remove what ended processes left in the folder.
 */
#include "files/atomic_file.h"
#include "files/temporary_name.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace quelt::files {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(TemporaryName, FitsTheLimitAndNamesItsProcess) {
  const std::string plain = temporaryName("settings.ini", 4242, 0xabcdefull, 255);
  EXPECT_EQ(plain, ".settings.ini.4242.0000000000abcdef.quelt-tmp");
  EXPECT_EQ(temporaryOwner(plain), 4242);
  // The longest id and number leave the least room: the parts around the target's name take 39
  // bytes, so 216 of the 300 remain.
  const std::string shortened = temporaryName(std::string(300, 'x'), 2147483647, ~0ull, 255);
  EXPECT_EQ(shortened.size(), 255u);
  EXPECT_EQ(temporaryOwner(shortened), 2147483647);
  // In turn: no id at all, a different ending, four hex digits instead of sixteen, an id that is
  // not a number, and no leading dot.
  for (const char* other : {"settings.ini", ".settings.ini.saving", ".a.12.0123.quelt-tmp",
                            ".a.x1.0000000000abcdef.quelt-tmp", "a.1.0000000000abcdef.quelt-tmp"})
    EXPECT_FALSE(temporaryOwner(other)) << other;
}

// The id of a process that has ended.
long endedProcess() {
  // The child is also waited for, since an unreaped one would still hold its id.
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

void makeOld(const fs::path& path) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

TEST(TemporaryName, OnlyOldTemporariesOfEndedProcessesAreCleanedUp) {
  TempDir dir;
  const long ended = endedProcess();
  const std::string stale = temporaryName("a.ini", ended, 1, 255);
  const std::string recent = temporaryName("a.ini", ended, 2, 255);
  // The parent is certainly running and is not this process.
  const std::string running = temporaryName("a.ini", ::getppid(), 3, 255);
  const std::string notOurs = ".a.ini.saving";
  for (const std::string& name : {stale, recent, running, notOurs})
    test::writeFile(dir / name, "left over");
  for (const std::string& name : {stale, running, notOurs})
    makeOld(dir / name);

  // Writing an unrelated file in the same folder sets off the cleanup. Each survivor misses one
  // condition: age, an ended owner, or the name's form.
  EXPECT_TRUE(writeWholeFile(dir / "b.ini", "new").ok());
  EXPECT_FALSE(fs::exists(dir / stale));
  for (const std::string& name : {recent, running, notOurs})
    EXPECT_TRUE(fs::exists(dir / name)) << name;
}

} // namespace
} // namespace quelt::files
