#pragma once

// Reading and replacing settings files on disk, so that nothing the user has can be lost.

#include "files/atomic_file.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quelt::settings {

// Settings files are a few kilobytes; anything above this is not one and is not read. The
// program never writes a larger one, so every file it saves can be loaded again.
inline constexpr std::size_t kMaxSettingsFileBytes = 16u << 20;

// The bytes of a regular file of at most kMaxSettingsFileBytes; nullopt when the file is
// missing, not a regular file, unreadable or larger (refused before it is read).
std::optional<std::string> readSettingsText(const std::filesystem::path& path);

// Writes the text whole as the file's new contents, or leaves the file as it was (see
// files::AtomicFile). Text larger than kMaxSettingsFileBytes is refused.
files::WriteResult writeSettingsText(const std::filesystem::path& target, std::string_view text);

} // namespace quelt::settings
