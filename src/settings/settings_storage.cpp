/*
 * The same size limit guards both directions: a text of exactly 16777216 bytes is still written,
 * one byte more is refused before the target is touched.
 */
#include "settings/settings_storage.h"

#include "files/reading.h"

namespace quelt::settings {

std::optional<std::string> readSettingsText(const std::filesystem::path& path) {
  return files::readWholeFile(path, kMaxSettingsFileBytes);
}

files::WriteResult writeSettingsText(const std::filesystem::path& target, std::string_view text) {
  if (text.size() > kMaxSettingsFileBytes)
    return {"the settings would make a file larger than the 16 MiB the program reads"};
  return files::writeWholeFile(target, text);
}

} // namespace quelt::settings
