#pragma once

#include "panel/dialogs.h"

#include <memory>

namespace quelt::app {

// Program start without the event loop: creates both panels, shows the main panel with the wait
// panel over it, applies the view mode, the column format of the selected profile, the
// calibration colours and "default.ini", then hides the wait panel. The window and the batch
// command line run the very same steps. Returns 0, or -1 when a panel cannot be created.
int startUp(std::shared_ptr<panel::Dialogs> dialogs);

// Discards the wait panel, then the main panel.
void shutDown();

// Brings all global state back to program start: data store, panels, view mode, flags.
void resetProgramState();

} // namespace quelt::app
