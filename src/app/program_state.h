#pragma once

#include <string>

namespace quelt::app {

// 0 = Beginner, 1 = Intermediate, 2 = Advanced. Other values come only from settings files and
// are used unchanged.
extern int viewMode;
// 1 while start-up asks the settings loader to read "default.ini" without a dialog.
extern int loadDefaultSettings;
// The settings file a fresh start would save: the settings before "default.ini" was read.
extern std::string freshStartSettings;

} // namespace quelt::app
