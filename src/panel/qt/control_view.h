#pragma once

#include "panel/control.h"

class QWidget;

namespace quelt::panel::qt {

// The widget that draws one control of the model. sync() copies the control's state into the
// widget; it never reports an event.
class ControlView {
public:
  virtual ~ControlView() = default;
  virtual QWidget* widget() = 0;
  virtual void sync(const panel::Control& control) = 0;
};

} // namespace quelt::panel::qt
