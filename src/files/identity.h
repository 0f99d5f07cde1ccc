#pragma once

// Telling whether two names stand for one file: the same device and inode, whatever links or
// other names lead to it. A command uses this to keep its outputs off its inputs.

#include <filesystem>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace quelt::files {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The file a path leads to (links followed); none when nothing is there or it cannot be seen.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path);

// The files a command reads: an output whose path leads to one of them is refused.
class InputFiles {
public:
  // Remembers the file at path, when there is one.
  void add(const std::filesystem::path& path);
  // Whether path leads to one of the files added (a link to one, another name of it).
  bool holds(const std::filesystem::path& path) const;

private:
  std::vector<FileIdentity> files_;
};

} // namespace quelt::files
