#pragma once

#include "files/descriptor.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quelt::files {

// A name that stands for one entry right inside a folder: not empty, not "." or "..", with no
// "/" and no NUL in it.
bool isPlainName(std::string_view name);

// The text of an errno value, for messages ("Permission denied").
std::string errorText(int error);

// A folder held open. Names inside it are resolved relative to the open folder, so nothing
// renamed or linked into its path afterwards can redirect them. A folder that could not be
// opened keeps the reason in error().
class Folder {
public:
  // The folder at `path` as the user named it: links on the way are followed, since the user
  // chose that path. Anything but a folder there is refused.
  static Folder open(const std::filesystem::path& path);
  // The same, creating the folder and any missing parents first.
  static Folder create(const std::filesystem::path& path);

  // The folder `name` right inside this one, created when it is missing. The program never
  // follows a link here: a link, or anything but a folder, standing at the name is refused.
  Folder inner(std::string_view name) const;

  bool ok() const { return static_cast<bool>(descriptor_); }
  const std::string& error() const { return error_; }
  int descriptor() const { return descriptor_.get(); }
  // The path the folder was opened by, for messages.
  const std::filesystem::path& path() const { return path_; }

  // A second handle to the same open folder.
  Folder duplicate() const;
  // Makes the folder's entries (a file renamed into it) durable.
  bool sync() const;
  // A file without a name in this folder, open for reading and writing, for a writer's scratch
  // data: it vanishes when it is closed, also when the program is killed. Empty (errno set) when
  // none can be made.
  Descriptor scratchFile() const;

private:
  Folder(Descriptor descriptor, std::filesystem::path path, std::string error)
      : descriptor_(std::move(descriptor)), path_(std::move(path)), error_(std::move(error)) {}

  Descriptor descriptor_;
  std::filesystem::path path_;
  std::string error_;
};

} // namespace quelt::files
