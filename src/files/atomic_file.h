#pragma once

// The one way the program writes a file: whole or not at all.
//
//   files::AtomicFile file(folder, "QUELT.csv");   // or AtomicFile(path)
//   file.write(bytes);                             // as often as needed, or stream into
//                                                  // file.descriptor() (e.g. a QFile)
//   if (!file.commit()) report(file.error());
//
// The bytes go to a new temporary file in the target's own folder (see temporary_name.h), which
// commit() flushes to disk and renames over the target, then syncs the folder. Until then the
// target is untouched; a write that fails, is discarded or is never committed leaves it as it
// was and removes the temporary file. Readers therefore always see the old whole file or the new
// whole file, also when the program is killed or the disk fills up.
//
// Targets that are refused, with the reason in error(): a folder, a device, a pipe or a socket
// (none of them is ever opened), an existing file the user may not write (as a read-only file
// would refuse writing in place), and a name that is not a plain file name. A symbolic link at
// the target is never followed: it is replaced by the new file, and what it pointed to stays as
// it was.

#include "files/descriptor.h"
#include "files/folder.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace quelt::files {

class AtomicFile {
public:
  // Starts a write of the file `name` right inside `folder`.
  AtomicFile(const Folder& folder, std::string_view name);
  // Starts a write of the file at `target`. Its folder is opened as the user named it (links in
  // the folder's path are followed); its last component is never followed.
  explicit AtomicFile(const std::filesystem::path& target);
  // A write that was not committed is discarded.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // False once anything failed; error() then says why, in words for the user.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The target, for messages.
  const std::filesystem::path& path() const { return path_; }

  // The temporary file, for writers that stream into it themselves; -1 after a failure. Write
  // only: do not close it, seek it or truncate it.
  int descriptor() const { return file_.get(); }

  // Appends all the bytes, or fails.
  bool write(std::string_view bytes);
  // Makes the written bytes the target's contents. True only when they are on disk under the
  // target's name; otherwise the target is as it was.
  bool commit();
  // Gives the write up: the temporary file goes, the target stays as it was.
  void discard();

private:
  bool fail(std::string reason);
  bool checkTarget();
  bool createTemporary();
  bool replaceTarget();

  Folder folder_;
  std::string name_;
  std::filesystem::path path_;
  std::string temporary_;
  Descriptor file_;
  std::optional<mode_t> mode_; // permissions of the file replaced
  bool committed_ = false;
  std::string error_;
};

// How a whole write went: the reason of a failure, empty when the file was written.
struct WriteResult {
  std::string error;
  bool ok() const { return error.empty(); }
};

// The whole of `bytes` as the file's new contents: one AtomicFile written and committed.
WriteResult writeWholeFile(const Folder& folder, std::string_view name, std::string_view bytes);
WriteResult writeWholeFile(const std::filesystem::path& target, std::string_view bytes);

} // namespace quelt::files
