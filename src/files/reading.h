#pragma once

// Opening outside files for reading: only regular files of a bounded size, and never waiting.
// A pipe, a device, a socket or a folder is refused without being read (and opening never
// waits for a pipe's writer), and a file larger than the reader's limit is refused before a
// byte of it is read.

#include "files/descriptor.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quelt::files {

enum class ReadRefusal { None, CannotOpen, NotRegular, TooLarge, ReadFailed };

// Whether a symbolic link at the path is followed. The user's own files are opened through the
// links they name; the program's own files never are (a link there is not the program's).
enum class Links { Follow, Refuse };

struct OpenedFile {
  Descriptor descriptor;
  std::uint64_t size = 0; // at the time of opening
  ReadRefusal refusal = ReadRefusal::None;
  bool ok() const { return refusal == ReadRefusal::None; }
};

// The regular file at `path` opened for reading, when it holds at most maxBytes. With
// Links::Refuse a link at the path counts as a file that is not regular.
OpenedFile openForReading(const std::filesystem::path& path, std::uint64_t maxBytes,
                          Links links = Links::Follow);

// The bytes of the regular file at `path`, when it holds at most maxBytes (a file that grows
// past the limit while it is read is refused too).
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes,
                                         Links links = Links::Follow);

} // namespace quelt::files
