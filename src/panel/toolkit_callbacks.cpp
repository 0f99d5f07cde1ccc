// The toolkit's callbacks: an event handed to a control's callback, and a menu item to its bar's.

#include "panel/toolkit.h"

namespace quelt::panel {

namespace {

Control& ctrl(int panelHandle, int id) {
  return panel(panelHandle).control(id);
}

} // namespace

int dispatchEvent(int p, int id, int event, int eventData1, int eventData2) {
  const Control& c = ctrl(p, id);
  if (!c.callback) return 0;
  return c.callback(p, id, event, nullptr, eventData1, eventData2);
}

int callControlCallback(int calleeControl, int controlArgument, int event) {
  const Control& c = ctrl(mainpanel, calleeControl);
  if (!c.callback) return 0;
  return c.callback(0, controlArgument, event, nullptr, 0, 0);
}

void dispatchMenu(int p, int item) {
  MenuBarModel* bar = panel(p).menuBar();
  if (bar && bar->callback) bar->callback(bar->handle, item, nullptr, p);
}

} // namespace quelt::panel
