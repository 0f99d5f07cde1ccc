#pragma once

#include "panel/qt/control_view.h"
#include "panel/qt/event_sink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>

#include <array>
#include <vector>

class QActionGroup;
class QLabel;
class QMenu;

namespace quelt::panel::qt {

// A ring drawn as a drop-down list of its item labels. The wheel changes it only while it has
// the keyboard focus.
class RingBox : public QComboBox, public ControlView {
  Q_OBJECT
public:
  RingBox(const panel::Control& control, EventSink& sink, QWidget* parent = nullptr);
  QWidget* widget() override { return this; }
  void sync(const panel::Control& control) override;

protected:
  void wheelEvent(QWheelEvent* event) override;

private:
  void choose(int index);
  int id_;
  EventSink& sink_;
};

// A ring drawn as a drop-down button at the end of the box it fills, showing the selected
// item's label (cut short with an ellipsis when long).
class DropDownRing : public QToolButton, public ControlView {
  Q_OBJECT
public:
  DropDownRing(const panel::Control& control, EventSink& sink, QWidget* parent = nullptr);
  QWidget* widget() override { return this; }
  void sync(const panel::Control& control) override;
  QMenu* itemMenu() const { return menu_; }

private:
  void choose(int index);
  int id_;
  EventSink& sink_;
  QMenu* menu_;
  QActionGroup* group_;
  std::vector<std::string> labels_;
};

// A two-state switch: both state labels shown one above the other, the active one selected.
class SwitchView : public QWidget, public ControlView {
  Q_OBJECT
public:
  SwitchView(const panel::Control& control, EventSink& sink, QWidget* parent = nullptr);
  QWidget* widget() override { return this; }
  void sync(const panel::Control& control) override;
  QRadioButton* stateButton(int state) const { return states_[state == 0 ? 0 : 1]; }

private:
  void choose(int state);
  int id_;
  EventSink& sink_;
  std::array<QRadioButton*, 2> states_{};
};

// A check box whose label wraps, so that a long label does not widen its column.
class CheckBoxView : public QWidget, public ControlView {
  Q_OBJECT
public:
  CheckBoxView(const panel::Control& control, EventSink& sink, QWidget* parent = nullptr);
  QWidget* widget() override { return this; }
  void sync(const panel::Control& control) override;
  QCheckBox* box() const { return box_; }

private:
  int id_;
  EventSink& sink_;
  QCheckBox* box_;
  QLabel* label_;
};

} // namespace quelt::panel::qt
