#pragma once

// Where a result came from: SHA-256 digests (Nettle, from Debian's nettle-dev) of the run file
// and of the settings, and the program's build version.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quelt::analysis {

// The SHA-256 digest of the bytes, as 64 lowercase hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

// The SHA-256 digest of the regular file's whole contents, read in pieces; nothing when it cannot
// be opened or read (a pipe, a device or a folder is never read) or holds more than maxBytes.
std::optional<std::string> fileSha256Hex(const std::filesystem::path& path, std::uint64_t maxBytes);

// The version the program was built as ("1.0.0").
std::string buildVersion();

} // namespace quelt::analysis
