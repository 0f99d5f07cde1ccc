#pragma once

#include "panel/panel.h"
#include "panel/qt/control_registry.h"
#include "panel/qt/event_sink.h"

class QFormLayout;
class QLabel;
class QWidget;

namespace quelt::panel::qt {

// Makes the widget for each control of the panel from its kind, and registers it. The regions
// of the window ask it for the controls they place.
class ControlFactory {
public:
  ControlFactory(const panel::Panel& panel, EventSink& sink, ControlRegistry& registry)
      : panel_(panel), sink_(sink), registry_(registry) {}

  QWidget* make(int control);
  // A ring drawn as a narrow drop-down button.
  QWidget* dropDown(int control);
  // The control's label as a caption that dims with the control.
  QLabel* caption(int control);
  // "label  widget" as one row of a form.
  void addRow(QFormLayout& form, int control);
  // "label  widget  other widget": a control with a companion on its right.
  void addRowWith(QFormLayout& form, int control, int beside);
  // A widget that stands for a decorative control (frame, splitter).
  void registerStatic(int control, QWidget* widget) { registry_.addStatic(control, widget); }

  const panel::Panel& panel() const { return panel_; }
  EventSink& sink() const { return sink_; }

private:
  const panel::Panel& panel_;
  EventSink& sink_;
  ControlRegistry& registry_;
};

} // namespace quelt::panel::qt
