/*
 * Fills a temporary file in the target's folder and renames it over the target. Construction
 * checks the target and opens the temporary file, write() appends to it, and commit() flushes,
 * closes, renames and syncs the folder, in that order. Failures go through fail(), which keeps the
 * first reason and discards the temporary file, so later calls return early and a caller may check
 * once at the end.
 */
#include "files/atomic_file.h"

#include "files/temporary_name.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace quelt::files {

namespace fs = std::filesystem;

namespace {

constexpr int kNameAttempts = 16;

// What stands at the name, when something does and it is not to be replaced.
std::string refusal(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return "it is a folder";
  return "it is a device, a pipe or a socket, not a regular file";
}

std::size_t nameLimit(const Folder& folder) {
  const long limit = ::fpathconf(folder.descriptor(), _PC_NAME_MAX);
  // fpathconf gives -1 both on an error and when there is no fixed limit; 255 stands in for
  // either.
  return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

std::uint64_t randomBits() {
  std::random_device device;
  return (std::uint64_t{device()} << 32) ^ device();
}

} // namespace

AtomicFile::AtomicFile(const Folder& folder, std::string_view name)
    : folder_(folder.duplicate()), name_(name), path_(folder.path() / name) {
  if (!folder_.ok()) {
    fail(folder_.error());
    return;
  }
  if (!isPlainName(name_)) {
    fail("it is not a plain file name");
    return;
  }
  // Only an existing regular file sets mode_. fchmod is needed because the umask cuts the mode
  // passed to openat; a new file or a replaced link keeps 0666 less the umask.
  if (checkTarget() && createTemporary() && mode_) ::fchmod(file_.get(), *mode_);
}

AtomicFile::AtomicFile(const fs::path& target)
    : AtomicFile(Folder::open(target.parent_path()), target.filename().native()) {
  path_ = target;
}

AtomicFile::~AtomicFile() {
  if (!committed_) discard();
}

bool AtomicFile::fail(std::string reason) {
  // Stored before discard(), which would otherwise record its own reason.
  if (error_.empty()) error_ = std::move(reason);
  discard();
  return false;
}

// An existing target must be a regular file the user may write; a link is replaced, not followed.
bool AtomicFile::checkTarget() {
  struct stat status {};
  if (::fstatat(folder_.descriptor(), name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT || fail(errorText(errno));
  if (S_ISLNK(status.st_mode)) return true;
  if (!S_ISREG(status.st_mode)) return fail(refusal(status));
  if (::faccessat(folder_.descriptor(), name_.c_str(), W_OK, AT_EACCESS) != 0)
    return fail(errorText(errno));
  mode_ = status.st_mode & 0777;
  return true;
}

bool AtomicFile::createTemporary() {
  removeStaleTemporaries(folder_);
  const std::size_t limit = nameLimit(folder_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_ = temporaryName(name_, static_cast<long>(::getpid()), randomBits(), limit);
    file_ = Descriptor{::openat(folder_.descriptor(), temporary_.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)};
    if (file_) return true;
    if (errno != EEXIST) break;
  }
  // Saved before another call can change errno. The name is cleared because no file was created
  // under it: after EEXIST it is another writer's, and discard() would unlink it.
  const int error = errno;
  temporary_.clear();
  return fail(errorText(error));
}

bool AtomicFile::write(std::string_view bytes) {
  if (!ok()) return false;
  while (!bytes.empty()) {
    const ssize_t written = ::write(file_.get(), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return fail(errorText(written < 0 ? errno : EIO));
    // A write may take only part of the bytes: when 4 of 10 go, the loop offers the remaining 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The target is looked at once more right before the rename: what was put there since the
// write began (a folder, a device, a pipe) is still refused, never replaced.
bool AtomicFile::replaceTarget() {
  struct stat status {};
  if (::fstatat(folder_.descriptor(), name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
    return fail(refusal(status));
  if (::renameat(folder_.descriptor(), temporary_.c_str(), folder_.descriptor(), name_.c_str()) !=
      0)
    return fail(errorText(errno));
  // The rename used this name up; discard() must not unlink it.
  temporary_.clear();
  return true;
}

bool AtomicFile::commit() {
  if (!ok() || committed_) return ok();
  // Flushed before the rename, so that after a crash the target's name does not stand for data
  // that never reached the disk.
  if (::fsync(file_.get()) != 0) return fail(errorText(errno));
  if (!file_.close()) return fail(errorText(errno));
  if (!replaceTarget()) return false;
  committed_ = true;
  if (!folder_.sync()) return fail(errorText(errno));
  return true;
}

void AtomicFile::discard() {
  file_.reset();
  if (!temporary_.empty()) ::unlinkat(folder_.descriptor(), temporary_.c_str(), 0);
  temporary_.clear();
  if (!committed_ && error_.empty()) error_ = "the write was given up";
}

WriteResult writeWholeFile(const Folder& folder, std::string_view name, std::string_view bytes) {
  AtomicFile file(folder, name);
  // Neither result is checked: after a failed write commit() returns at once, and error() still
  // holds the first reason.
  file.write(bytes);
  file.commit();
  return {file.error()};
}

WriteResult writeWholeFile(const fs::path& target, std::string_view bytes) {
  AtomicFile file(target);
  file.write(bytes);
  file.commit();
  return {file.error()};
}

} // namespace quelt::files
