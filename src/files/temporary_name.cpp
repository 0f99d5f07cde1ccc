/*
 * Builds names for temporary files, recognises such names again and deletes the files that ended
 * processes left behind. temporaryOwner takes apart from the end what temporaryName put there, so
 * the two must change together. removeStaleTemporaries first collects the matching names, then
 * checks and unlinks each one relative to the same open folder.
 */
#include "files/temporary_name.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace quelt::files {

namespace {

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool allOf(std::string_view text, bool (*test)(char)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), test);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The first `room` bytes of a name, never ending inside a UTF-8 character.
std::string_view shortened(std::string_view name, std::size_t room) {
  if (name.size() <= room) return name;
  std::size_t end = room;
  // name[end] is the first byte cut off; while it is a continuation byte, the cut lies inside a
  // character and moves back. With a two-byte character at bytes 4 and 5 and room 5, end becomes 4
  // and the whole character goes.
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
    --end;
  return name.substr(0, end);
}

bool processEnded(long pid) {
  // Signal 0 delivers nothing and only tests for the process. ESRCH alone counts as ended, since
  // EPERM means that it runs but may not be signalled.
  return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

// The names in the folder that temporaryName could have made.
std::vector<std::string> temporaryNames(const Folder& folder) {
  std::vector<std::string> names;
  // closedir also closes the descriptor given to fdopendir, so the listing gets a duplicate and
  // the folder's own stays open.
  const int listed = ::fcntl(folder.descriptor(), F_DUPFD_CLOEXEC, 0);
  if (listed < 0) return names;
  std::unique_ptr<DIR, DirectoryCloser> directory{::fdopendir(listed)};
  if (!directory) {
    ::close(listed);
    return names;
  }
  while (const dirent* entry = ::readdir(directory.get()))
    if (temporaryOwner(entry->d_name)) names.emplace_back(entry->d_name);
  return names;
}

} // namespace

std::string temporaryName(std::string_view target, long pid, std::uint64_t random,
                          std::size_t nameMax) {
  char tail[64];
  std::snprintf(tail, sizeof tail, ".%ld.%016llx%.*s", pid, static_cast<unsigned long long>(random),
                static_cast<int>(kTemporarySuffix.size()), kTemporarySuffix.data());
  const std::string_view suffix(tail);
  // The 1 taken off is for the leading dot. With nameMax 255 and pid 1234 the tail has 32 bytes,
  // which leaves 222 for the target.
  const std::size_t room = nameMax > suffix.size() + 2 ? nameMax - suffix.size() - 1 : 1;
  std::string name = ".";
  name += shortened(target, room);
  name += suffix;
  return name;
}

std::optional<long> temporaryOwner(std::string_view name) {
  if (name.size() < 2 || name.front() != '.' || !name.ends_with(kTemporarySuffix))
    return std::nullopt;
  name.remove_suffix(kTemporarySuffix.size());
  // The search runs from the right because the target may contain dots itself: ".a.b.42.", 16 hex
  // digits and the suffix give 42.
  const auto randomDot = name.rfind('.');
  if (randomDot == std::string_view::npos || randomDot == 0) return std::nullopt;
  const std::string_view random = name.substr(randomDot + 1);
  if (random.size() != 16 || !allOf(random, isHexDigit)) return std::nullopt;
  name = name.substr(0, randomDot);
  const auto pidDot = name.rfind('.');
  if (pidDot == std::string_view::npos || pidDot == 0) return std::nullopt;
  const std::string_view pid = name.substr(pidDot + 1);
  if (pid.size() > 10 || !allOf(pid, isDigit)) return std::nullopt;
  long owner = 0;
  for (const char c : pid)
    owner = owner * 10 + (c - '0');
  return owner;
}

int removeStaleTemporaries(const Folder& folder) {
  if (!folder.ok()) return 0;
  const auto now = std::chrono::system_clock::now();
  int removed = 0;
  for (const std::string& name : temporaryNames(folder)) {
    struct stat status {};
    // A link is judged as itself, not by what it leads to, and a file gone since the listing is
    // skipped.
    if (::fstatat(folder.descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const auto modified = std::chrono::system_clock::from_time_t(status.st_mtim.tv_sec);
    // The optional holds a value here, as temporaryNames keeps only names that temporaryOwner
    // accepts.
    const long owner = *temporaryOwner(name);
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
        now - modified < kStaleTemporaryAge || owner == ::getpid() || !processEnded(owner))
      continue;
    if (::unlinkat(folder.descriptor(), name.c_str(), 0) == 0) ++removed;
  }
  return removed;
}

} // namespace quelt::files
