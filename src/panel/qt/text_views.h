#pragma once

#include "panel/qt/control_view.h"
#include "panel/qt/event_sink.h"

#include <QLabel>
#include <QLineEdit>

namespace quelt::panel::qt {

// A string control (the user types it, commit on Enter or leaving the box) or a string
// indicator (the program writes it; the user can select and copy it).
class StringBox : public QLineEdit, public ControlView {
  Q_OBJECT
public:
  StringBox(const panel::Control& control, EventSink& sink, QWidget* parent = nullptr);
  QWidget* widget() override { return this; }
  void sync(const panel::Control& control) override;

private:
  void commitTypedText();

  int id_;
  EventSink& sink_;
  QString shown_;
};

// Static text of the panel.
class TextLabel : public QLabel, public ControlView {
  Q_OBJECT
public:
  explicit TextLabel(const panel::Control& control, QWidget* parent = nullptr);
  QWidget* widget() override { return this; }
  void sync(const panel::Control& control) override;
};

} // namespace quelt::panel::qt
