#pragma once

// Whether the window can open at all: checked before the window toolkit starts, which would
// otherwise end the program with its own message.

#include <string_view>

namespace quelt::app {

// What the environment says about displays: the window toolkit's platform choice
// (QT_QPA_PLATFORM, a list separated by ';'), the X display (DISPLAY) and the Wayland display
// (WAYLAND_DISPLAY); empty for variables that are not set.
struct DisplayEnvironment {
  std::string_view platform;
  std::string_view x11;
  std::string_view wayland;
};

// True when one of the platforms the toolkit would try can open a window: X with DISPLAY set,
// Wayland with WAYLAND_DISPLAY set, or a platform that needs no display server (offscreen, a
// framebuffer, VNC, ...). Without a platform choice the toolkit tries X and Wayland.
bool displayAvailable(const DisplayEnvironment& environment);
// The same for this process's environment.
bool displayAvailable();

// The one line the window program prints, before exiting with status 2, when there is none.
inline constexpr std::string_view kNoDisplay =
    "quelt-analysis: no display was found, so the window cannot open; 'quelt-analysis analyze' "
    "(and every other command) works without one";

} // namespace quelt::app
