#pragma once

#include "panel/panel.h"

namespace quelt::panel {

// What every control of the main panel says about itself: its tooltip, the name a screen reader
// gives it where its label is not enough, and what its state colours mean.
void describeMainPanel(Panel& mainPanel);

} // namespace quelt::panel
