/*
 * Compares paths by the device and inode that stat reports, so a path matches only the inputs
 * added before it is asked about.
 */
#include "files/identity.h"

#include <algorithm>
#include <sys/stat.h>

namespace quelt::files {

std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
  struct stat status {};
  if (path.empty() || ::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino};
}

void InputFiles::add(const std::filesystem::path& path) {
  if (const std::optional<FileIdentity> identity = identityOf(path)) files_.push_back(*identity);
}

bool InputFiles::holds(const std::filesystem::path& path) const {
  // An output that does not exist yet has no identity, so the answer is false.
  const std::optional<FileIdentity> identity = identityOf(path);
  return identity && std::find(files_.begin(), files_.end(), *identity) != files_.end();
}

} // namespace quelt::files
