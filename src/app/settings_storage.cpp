/*
 * Reads settings files up to a size limit and replaces them by way of a temporary file. A
 * replacement resolves a link, tests that the target takes writing, fills a new file beside it and
 * renames that over the target. Until the rename the target is not modified, so a failed step
 * costs only the temporary file, which is then removed.
 */
#include "app/settings_storage.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace quelt::app {

namespace fs = std::filesystem;

namespace {

// unique_ptr does not call this for a null pointer, so a failed fopen can be held in a FileHandle
// too.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// A symbolic link keeps pointing at the settings it names.
fs::path resolvedTarget(const fs::path& target) {
  std::error_code error;
  // A rename onto a link would replace the link itself, so the work has to happen at the path it
  // leads to.
  if (!fs::is_symlink(target, error)) return target;
  fs::path resolved = fs::weakly_canonical(target, error);
  return error ? target : resolved;
}

// An existing target must take writing, as it would if it were rewritten in place; opening it
// for appending without writing leaves it untouched.
bool existingTargetWritable(const fs::path& target) {
  std::error_code error;
  const bool exists = fs::exists(target, error);
  if (error) return false; // e.g. a path through something that is not a folder
  if (!exists) return true;
  return FileHandle(std::fopen(target.c_str(), "ab")) != nullptr;
}

// A new, exclusively created file in the target's folder.
FileHandle createTemporary(const fs::path& target, fs::path& temporary) {
  // For "default.ini" the names tried are ".default.ini.saving", then ".default.ini.saving1" up to
  // ".default.ini.saving99".
  const std::string base = "." + target.filename().string() + ".saving";
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The same folder keeps both names on one file system, where a rename can replace the target
    // in one step instead of copying.
    temporary = target.parent_path() / (base + (attempt ? std::to_string(attempt) : ""));
    errno = 0;
    // The "x" makes fopen fail on an existing file, so a leftover or another save's file is not
    // overwritten. Only that failure is worth another name; a missing folder, say, would fail for
    // all of them.
    if (FileHandle file{std::fopen(temporary.c_str(), "wbx")}) return file;
    if (errno != EEXIST) break;
  }
  temporary.clear();
  return nullptr;
}

bool writeAndClose(FileHandle file, std::string_view bytes) {
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // The call stands before "&& ok" so that it runs even after a failure. Flushing must precede
  // fsync, which sees only what has left the C library's buffer.
  ok = std::fflush(file.get()) == 0 && ok;
#if defined(__unix__) || defined(__APPLE__)
  ok = ::fsync(::fileno(file.get())) == 0 && ok;
#endif
  // Closed by hand because a late write error can surface here and the deleter would drop it;
  // release() prevents a second close.
  return std::fclose(file.release()) == 0 && ok;
}

} // namespace

std::optional<std::string> readSettingsText(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  char chunk[65536];
  while (in) {
    in.read(chunk, sizeof chunk);
    // The last read usually comes up short and sets the fail state, but gcount still counts its
    // bytes. That is why bad(), and not fail(), is tested after the loop.
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    // Tested after each chunk, so memory use stays within one chunk of the limit even if the file
    // grows while it is read.
    if (text.size() > kMaxSettingsFileBytes) return std::nullopt;
  }
  if (in.bad()) return std::nullopt;
  return text;
}

bool replaceFileContents(const fs::path& requested, std::string_view bytes) {
  const fs::path target = resolvedTarget(requested);
  if (target.filename().empty() || !existingTargetWritable(target)) return false;
  fs::path temporary;
  FileHandle file = createTemporary(target, temporary);
  if (!file) return false;
  std::error_code error;
  bool ok = writeAndClose(std::move(file), bytes);
  // The temporary file was created with default permissions; without this step the rename would
  // give those to the user's file.
  if (ok && fs::exists(target, error))
    fs::permissions(temporary, fs::status(target, error).permissions(), error);
  if (ok) {
    fs::rename(temporary, target, error);
    ok = !error;
  }
  if (!ok) fs::remove(temporary, error);
  return ok;
}

} // namespace quelt::app
