#include "app/display_check.h"

#include <gtest/gtest.h>

namespace quelt::app {
namespace {

TEST(DisplayCheck, TheWindowOpensOnlyWhereThePlatformFindsADisplay) {
  const struct {
    DisplayEnvironment environment;
    bool available;
  } cases[] = {
      {{"", "", ""}, false},              // a terminal without any display
      {{"", ":0", ""}, true},             // X
      {{"", "", "wayland-0"}, true},      // Wayland
      {{"xcb", "", "wayland-0"}, false},  // X asked for, only Wayland there
      {{"xcb:display=:1", "", ""}, true}, // the display given to the platform itself
      {{"wayland", ":0", ""}, false},     // Wayland asked for, only X there
      {{"wayland;xcb", ":0", ""}, true},  // a list: the second one works
      {{"offscreen", "", ""}, true},      // needs no display server
      {{"vnc:size=800x600", "", ""}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(displayAvailable(c.environment), c.available)
        << "'" << c.environment.platform << "' '" << c.environment.x11 << "' '"
        << c.environment.wayland << "'";
}

} // namespace
} // namespace quelt::app
