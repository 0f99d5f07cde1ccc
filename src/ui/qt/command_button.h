#pragma once

#include "ui/qt/control_view.h"
#include "ui/qt/event_sink.h"

#include <QPushButton>

namespace quelt::gui {

// A command button in the colour the model gives it; a press is a commit event.
class CommandButton : public QPushButton, public ControlView {
  Q_OBJECT
public:
  CommandButton(const ui::Control& control, EventSink& sink, QWidget* parent = nullptr);
  QWidget* widget() override { return this; }
  void sync(const ui::Control& control) override;
  int color() const { return color_; }

private:
  int id_;
  EventSink& sink_;
  int color_ = -1;
};

} // namespace quelt::gui
