#pragma once

#include "panel/panel.h"

namespace quelt::app {

// Binds every control of the main panel to the callback its description names, and the menu bar
// to Menu. Throws std::logic_error for a name no module provides.
void bindCallbacks(panel::Panel& mainPanel);

} // namespace quelt::app
