/*
 * Picks a view class by the control's kind, builds it from the control's current state and enters
 * it in the registry, through which later syncs reach it. The row helpers pair such a widget with
 * a caption registered under the same control id. Widgets are created here without a parent; the
 * layout that places them gives them one.
 */
#include "panel/qt/control_factory.h"

#include "panel/qt/choice_views.h"
#include "panel/qt/command_button.h"
#include "panel/qt/graph_view.h"
#include "panel/qt/number_box.h"
#include "panel/qt/qt_convert.h"
#include "panel/qt/table_view.h"
#include "panel/qt/text_views.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace quelt::panel::qt {

namespace {

ControlView* viewFor(const panel::Control& c, EventSink& sink) {
  using K = panel::ControlKind;
  switch (c.kind) {
  case K::Numeric:
  case K::NumericIndicator:
    return new NumberBox(c, sink);
  case K::String:
  case K::StringIndicator:
    return new StringBox(c, sink);
  case K::Ring:
    return new RingBox(c, sink);
  case K::Switch:
    return new SwitchView(c, sink);
  case K::CheckBox:
    return new CheckBoxView(c, sink);
  case K::Command:
    return new CommandButton(c, sink);
  case K::Table:
    return new TableView(c, sink);
  case K::Graph:
    return new GraphView(c, sink);
  case K::Text:
  case K::Splitter:
  case K::Frame:
    break;
  }
  // Text, splitter and frame controls leave the switch and become a plain label, which gets no
  // event sink.
  return new TextLabel(c);
}

} // namespace

QWidget* ControlFactory::make(int control) {
  const panel::Control& c = panel_.control(control);
  ControlView* view = viewFor(c, sink_);
  // The revision stored is the one the view was built from, so syncChanged() skips this control
  // until its revision moves.
  registry_.add(control, view, c.revision);
  view->widget()->setEnabled(!c.dimmed);
  describeWidget(*view->widget(), c);
  return view->widget();
}

QWidget* ControlFactory::dropDown(int control) {
  const panel::Control& c = panel_.control(control);
  auto* view = new DropDownRing(c, sink_);
  registry_.add(control, view, c.revision);
  view->setEnabled(!c.dimmed);
  describeWidget(*view, c);
  return view;
}

QLabel* ControlFactory::caption(int control) {
  const panel::Control& c = panel_.control(control);
  auto* label = new QLabel(toQString(c.label));
  label->setObjectName(toQString(c.constant + "_caption"));
  label->setEnabled(!c.dimmed);
  label->setToolTip(toQString(c.tooltip));
  registry_.addCaption(control, label);
  return label;
}

void ControlFactory::addRow(QFormLayout& form, int control) {
  QWidget* field = make(control);
  QLabel* label = caption(control);
  label->setBuddy(field);
  form.addRow(label, field);
}

void ControlFactory::addRowWith(QFormLayout& form, int control, int beside) {
  QWidget* field = make(control);
  QLabel* label = caption(control);
  // The row's field is a layout, not a widget, so the buddy is set by hand; it is the main
  // control, never the companion.
  label->setBuddy(field);
  auto* pair = new QHBoxLayout;
  // Without margins the pair lines up with single-widget rows; equal stretch factors share the
  // width.
  pair->setContentsMargins(0, 0, 0, 0);
  pair->addWidget(field, 1);
  pair->addWidget(make(beside), 1);
  form.addRow(label, pair);
}

} // namespace quelt::panel::qt
