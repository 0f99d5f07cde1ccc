#pragma once

// Reading and replacing settings files on disk, so that nothing the user has can be lost.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quelt::app {

// Settings files are a few kilobytes; anything above this is not one and is not read.
inline constexpr std::size_t kMaxSettingsFileBytes = 4u << 20;

// The bytes of a regular file of at most kMaxSettingsFileBytes; nullopt when the file is
// missing, not a regular file, unreadable or larger.
std::optional<std::string> readSettingsText(const std::filesystem::path& path);

// Writes the bytes in full to a new temporary file beside the target and moves it over the
// target. False, with the target as it was and no temporary file left, when the target exists
// but cannot be written, the folder cannot take the file, or any write fails.
bool replaceFileContents(const std::filesystem::path& target, std::string_view bytes);

} // namespace quelt::app
