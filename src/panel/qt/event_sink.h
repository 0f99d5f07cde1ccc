#pragma once

namespace quelt::panel::qt {

// Where the widgets send what the user did. A widget first writes the user's edit into the model
// (through the toolkit, which limits it as the control requires), then reports the event; the
// sink runs the control's callback and brings the window back in step with the model.
class EventSink {
public:
  virtual ~EventSink() = default;
  virtual int panelHandle() const = 0;
  // True while the window copies the model into the widgets: edits seen then are not the user's.
  virtual bool syncing() const = 0;
  // One event on a control, as the toolkit sends it.
  virtual void userEvent(int control, int event, int eventData1 = 0, int eventData2 = 0) = 0;
  // The user changed a control's value: value-changed, then commit.
  virtual void valueEdited(int control, int eventData1 = 0, int eventData2 = 0) = 0;
  virtual void userMenu(int item) = 0;
};

} // namespace quelt::panel::qt
