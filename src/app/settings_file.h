#pragma once

#include "files/atomic_file.h"

#include <filesystem>

namespace quelt::app {

// Settings > Load (and start-up with loadDefaultSettings set) and Settings > Save.
void loadSettingsCommand();
void saveSettingsCommand();

// The load command's work after its dialog, for callers that already have a path (the batch
// command line): the same checks, messages and control changes.
enum class SettingsLoad { Loaded, Unreadable, Incompatible };
SettingsLoad loadSettingsFrom(const std::filesystem::path& path);

// Settings given as a settings file's text set on the panel, as Settings > Load sets a
// compatible file's (no message).
void applySettingsText(const std::string& text);

// The text Settings > Save would write now.
std::string currentSettingsText();

// The save command's work after its dialog: writes the settings to the path and shows the
// command's message ("Success" or the failure). The result tells why a save failed.
files::WriteResult saveSettingsTo(const std::filesystem::path& path);

} // namespace quelt::app
