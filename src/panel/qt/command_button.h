#pragma once

#include "panel/qt/control_view.h"
#include "panel/qt/event_sink.h"

#include <QPushButton>

namespace quelt::panel::qt {

// A command button in the colour the model gives it; a press is a commit event. A state colour
// also shows as a mark beside the label (a tick when done, an arrow for the next step, a cross
// when not possible yet), so the colour does not carry the state alone; a colour that means
// "nothing to do here" is drawn as the plain button face.
class CommandButton : public QPushButton, public ControlView {
  Q_OBJECT
public:
  CommandButton(const panel::Control& control, EventSink& sink, QWidget* parent = nullptr);
  QWidget* widget() override { return this; }
  void sync(const panel::Control& control) override;
  int color() const { return color_; }
  // What the button shows: the model's colour, or -1 for the plain face.
  int shownColor() const { return shown_; }

private:
  int id_;
  EventSink& sink_;
  int color_ = -1;
  int shown_ = -2;
};

} // namespace quelt::panel::qt
