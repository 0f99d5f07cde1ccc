/*
 * Opens a path and then judges the open descriptor rather than the path, so the file checked is
 * the file read. readWholeFile builds on openForReading and copies the bytes in chunks. It tests
 * the limit again as they arrive, since the size was taken only once, at the open.
 */
#include "files/reading.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelt::files {

OpenedFile openForReading(const std::filesystem::path& path, std::uint64_t maxBytes, Links links) {
  OpenedFile opened;
  if (path.empty()) {
    opened.refusal = ReadRefusal::CannotOpen;
    return opened;
  }
  // Not waiting for a writer keeps a pipe from blocking the open; what opened is then checked.
  const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
  opened.descriptor =
      Descriptor{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | noFollow)};
  struct stat status {};
  // O_NOFOLLOW makes open report a link at the path's last part as ELOOP; links among the parent
  // folders are still followed.
  if (!opened.descriptor && errno == ELOOP && noFollow != 0)
    opened.refusal = ReadRefusal::NotRegular;
  else if (!opened.descriptor || ::fstat(opened.descriptor.get(), &status) != 0)
    opened.refusal = ReadRefusal::CannotOpen;
  else if (!S_ISREG(status.st_mode))
    opened.refusal = ReadRefusal::NotRegular;
  else if (static_cast<std::uint64_t>(status.st_size) > maxBytes)
    opened.refusal = ReadRefusal::TooLarge;
  if (!opened.ok()) {
    // A refused file is closed here, so an open descriptor comes back only together with ok().
    opened.descriptor.reset();
    return opened;
  }
  opened.size = static_cast<std::uint64_t>(status.st_size);
  // Reads of a regular file wait for nothing; the flag only mattered for the open.
  ::fcntl(opened.descriptor.get(), F_SETFL, 0);
  return opened;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes,
                                         Links links) {
  const OpenedFile file = openForReading(path, maxBytes, links);
  if (!file.ok()) return std::nullopt;
  std::string text;
  text.reserve(static_cast<std::size_t>(file.size));
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(file.descriptor.get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(chunk, static_cast<std::size_t>(got));
    // With maxBytes 10, a file of 8 bytes at the open that has grown to 12 is refused here.
    if (text.size() > maxBytes) return std::nullopt;
  }
}

} // namespace quelt::files
