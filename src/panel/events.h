#pragma once

namespace quelt::panel {

// Event codes handed to control callbacks.
namespace Event {
inline constexpr int Commit = 1;
inline constexpr int ValueChanged = 2;
inline constexpr int Zoom = 40;
} // namespace Event

// Every control callback: (panel, control, event, callback data, event data 1, event data 2).
using ControlCallback = int (*)(int panel, int control, int event, void* callbackData,
                                int eventData1, int eventData2);

// The menu-bar callback: (menu bar, item identifier, callback data, panel).
using MenuCallback = void (*)(int menuBar, int menuItem, void* callbackData, int panel);

} // namespace quelt::panel
