#include "files/folder.h"

#include "files/temporary_name.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quelt::files {

namespace fs = std::filesystem;

namespace {

// What stands at `name` inside the folder, in words, when it is not a folder.
std::string notAFolder(int folder, const std::string& name, int openError) {
  struct stat status {};
  if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return errorText(openError);
  if (S_ISLNK(status.st_mode)) return "it is a symbolic link, which is never followed";
  if (!S_ISDIR(status.st_mode)) return "it is not a folder";
  return errorText(openError);
}

} // namespace

bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::string errorText(int error) {
  return std::system_category().message(error);
}

Folder Folder::open(const fs::path& path) {
  const fs::path opened = path.empty() ? fs::path(".") : path;
  // A pipe or a device is refused by O_DIRECTORY before it is opened, so nothing waits.
  Descriptor folder{::open(opened.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (!folder) {
    const int error = errno;
    return Folder({}, path, error == ENOTDIR ? "it is not a folder" : errorText(error));
  }
  return Folder(std::move(folder), path, {});
}

Folder Folder::create(const fs::path& path) {
  std::error_code error;
  if (!path.empty()) fs::create_directories(path, error);
  if (error && error != std::errc::file_exists) return Folder({}, path, error.message());
  return open(path);
}

Folder Folder::inner(std::string_view name) const {
  const fs::path path = path_ / name;
  if (!ok()) return Folder({}, path, error_);
  if (!isPlainName(name)) return Folder({}, path, "it is not a plain folder name");
  const std::string entry(name);
  if (::mkdirat(descriptor(), entry.c_str(), 0777) != 0 && errno != EEXIST)
    return Folder({}, path, errorText(errno));
  Descriptor inner{
      ::openat(descriptor(), entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  if (!inner) return Folder({}, path, notAFolder(descriptor(), entry, errno));
  return Folder(std::move(inner), path, {});
}

Folder Folder::duplicate() const {
  if (!ok()) return Folder({}, path_, error_);
  Descriptor copy{::fcntl(descriptor(), F_DUPFD_CLOEXEC, 0)};
  if (!copy) return Folder({}, path_, errorText(errno));
  return Folder(std::move(copy), path_, {});
}

bool Folder::sync() const {
  // Some file systems cannot sync a folder at all; their entries are as durable as they get.
  return ok() && (::fsync(descriptor()) == 0 || errno == EINVAL);
}

Descriptor Folder::scratchFile() const {
  Descriptor file{::openat(descriptor(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)};
  if (file || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return file;
  // A file system without unnamed files: a temporary name, removed as soon as it is open.
  std::random_device random;
  const std::string name = temporaryName("scratch", static_cast<long>(::getpid()),
                                         (std::uint64_t{random()} << 32) ^ random(), 255);
  file = Descriptor{::openat(descriptor(), name.c_str(),
                             O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
  if (file) ::unlinkat(descriptor(), name.c_str(), 0);
  return file;
}

} // namespace quelt::files
