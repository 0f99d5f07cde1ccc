#pragma once

#include <filesystem>

namespace quelt::app {

// Settings > Load (and start-up with loadDefaultSettings set) and Settings > Save.
void loadSettingsCommand();
void saveSettingsCommand();

// The load command's work after its dialog, for callers that already have a path (the batch
// command line): the same checks, messages and control changes.
enum class SettingsLoad { Loaded, Unreadable, Incompatible };
SettingsLoad loadSettingsFrom(const std::filesystem::path& path);

} // namespace quelt::app
