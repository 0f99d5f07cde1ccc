// Where the run-file reader's chunks come from: a stream, or a file read straight into the
// reader's buffer.

#include "import/run_file_reader.h"

#include "files/reading.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include <unistd.h>

namespace quelt::importing {

std::size_t StreamChunks::read(std::span<char> buffer) {
  if (!in_.good()) return 0;
  in_.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  const std::streamsize got = in_.gcount();
  // A short last chunk sets the stream's fail bit though it brought bytes, so only bad() and the
  // count are tested. A read error returns 0, just as the end does.
  if (in_.bad() || got <= 0) return 0;
  return static_cast<std::size_t>(got);
}

FileChunks::~FileChunks() {
  close();
}

bool FileChunks::open(const std::string& path) {
  // Closing first means that a failed open leaves nothing to read, not the previous file.
  close();
  files::OpenedFile file = files::openForReading(path, kMaxRunFileBytes);
  if (!file.ok()) return false;
  descriptor_ = std::move(file.descriptor);
  // A budget for the whole file: reading stops once this many bytes are delivered, even if the
  // file goes on.
  unread_ = kMaxRunFileBytes;
  ended_ = false;
  return true;
}

void FileChunks::close() {
  descriptor_.reset();
  ended_ = true;
}

std::size_t FileChunks::read(std::span<char> buffer) {
  if (ended_ || buffer.empty() || unread_ == 0) return 0;
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), unread_));
  for (;;) {
    const ssize_t got = ::read(descriptor_.get(), buffer.data(), wanted);
    // An interrupted call is not the end of the file, so it is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // Remembered, so that later calls return 0 without reading again, after an error as after
      // the end.
      ended_ = true;
      return 0;
    }
    unread_ -= static_cast<std::uint64_t>(got);
    return static_cast<std::size_t>(got);
  }
}

} // namespace quelt::importing
