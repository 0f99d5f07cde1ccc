#pragma once

#include "ui/control.h"

class QWidget;

namespace quelt::gui {

// The widget that draws one control of the model. sync() copies the control's state into the
// widget; it never reports an event.
class ControlView {
public:
  virtual ~ControlView() = default;
  virtual QWidget* widget() = 0;
  virtual void sync(const ui::Control& control) = 0;
};

} // namespace quelt::gui
