/*
 * Decides from three environment variables whether a window can open, by trying each platform in
 * the toolkit's list until one is usable.
 */
#include "app/display_check.h"

#include <cstdlib>

namespace quelt::app {

namespace {

std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  // A string_view can't be built from a null pointer, so an unset variable reads as empty.
  return value != nullptr ? value : "";
}

// A platform name may carry options after a colon ("xcb:display=:1").
bool platformUsable(std::string_view platform, const DisplayEnvironment& environment) {
  // Without a colon, find gives npos and substr keeps the whole text.
  const std::string_view name = platform.substr(0, platform.find(':'));
  if (name == "xcb") return !environment.x11.empty() || platform.find("display=") != platform.npos;
  if (name.starts_with("wayland")) return !environment.wayland.empty();
  return !name.empty();
}

} // namespace

bool displayAvailable(const DisplayEnvironment& environment) {
  if (environment.platform.empty()) return !environment.x11.empty() || !environment.wayland.empty();
  std::string_view rest = environment.platform;
  // With "wayland;xcb" and only DISPLAY set, the first entry fails and the second returns true.
  for (;;) {
    const std::size_t end = rest.find(';');
    if (platformUsable(rest.substr(0, end), environment)) return true;
    if (end == std::string_view::npos) return false;
    rest.remove_prefix(end + 1);
  }
}

bool displayAvailable() {
  return displayAvailable(
      {variable("QT_QPA_PLATFORM"), variable("DISPLAY"), variable("WAYLAND_DISPLAY")});
}

} // namespace quelt::app
