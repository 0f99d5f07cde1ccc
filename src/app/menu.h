#pragma once

namespace quelt::app {

// The one callback of every menu item; dispatches on the item identifier.
void Menu(int menuBar, int menuItem, void* callbackData, int panel);

// Ends the event loop on the commit event. Button, close box and File > Quit.
int Quit(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// The first line of the about box.
extern const char* const kAboutText;

} // namespace quelt::app
