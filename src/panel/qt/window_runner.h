#pragma once

#include "panel/qt/window_session.h"

namespace quelt::panel::qt {

// The program with its window: runs the start-up, shows the main panel, runs the Qt event loop
// until Quit, then shuts down. Returns 0 after a normal end, -1 when the start-up fails.
// `extend` adds the window program's own actions to the window.
int runWindow(int argc, char** argv, const StartUpFunction& startUp,
              const ShutDownFunction& shutDown, const WindowExtension& extend = {});

} // namespace quelt::panel::qt
