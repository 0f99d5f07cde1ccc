/*
 * Draws rings, switches and check boxes as Qt widgets and keeps them in step with the panel. Data
 * runs two ways: sync copies a control's state into the widget, and a user's choice is written to
 * the panel first and then reported through the sink's valueEdited. Choices that arrive while the
 * sink is syncing are dropped, so an update from the panel does not come back as an edit. Each
 * constructor ends with sync, once the child widgets it fills exist.
 */
#include "panel/qt/choice_views.h"

#include "panel/qt/qt_convert.h"
#include "panel/toolkit.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace quelt::panel::qt {

namespace {

// How many characters of the selected profile's name the button shows before it cuts it short.
constexpr int kWidestLabel = 18;

// The counts are compared first, which keeps every index in the loop within items.
bool sameLabels(const QComboBox& box, const std::vector<panel::RingItem>& items) {
  if (box.count() != static_cast<int>(items.size())) return false;
  for (int i = 0; i < box.count(); ++i)
    if (box.itemText(i) != toQString(items[static_cast<std::size_t>(i)].label)) return false;
  return true;
}

} // namespace

RingBox::RingBox(const panel::Control& control, EventSink& sink, QWidget* parent)
    : QComboBox(parent), id_(control.id), sink_(sink) {
  setObjectName(toQString(control.constant));
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // StrongFocus accepts focus by Tab or click but not by the wheel. With wheel focus, turning the
  // wheel over the box would focus it and defeat the test in wheelEvent.
  setFocusPolicy(Qt::StrongFocus);
  // The activated signal comes from a user's choice only, unlike currentIndexChanged, which
  // setCurrentIndex also raises.
  connect(this, &QComboBox::activated, this, &RingBox::choose);
  sync(control);
}

void RingBox::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    // An ignored event goes on to the parent, so a scroll area around the box can still scroll.
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}

void RingBox::sync(const panel::Control& control) {
  // Clearing, filling and selecting all change the current index, and no listener should hear of
  // these steps.
  const QSignalBlocker quiet(this);
  if (!sameLabels(*this, control.items)) {
    clear();
    for (const panel::RingItem& item : control.items)
      addItem(toQString(item.label));
  }
  setCurrentIndex(control.index);
}

void RingBox::choose(int index) {
  if (sink_.syncing()) return;
  // The panel is updated before the sink is told, so whoever handles the edit reads the new index.
  panel::setRingIndex(sink_.panelHandle(), id_, index);
  sink_.valueEdited(id_);
}

DropDownRing::DropDownRing(const panel::Control& control, EventSink& sink, QWidget* parent)
    : QToolButton(parent), id_(control.id), sink_(sink), menu_(new QMenu(this)),
      group_(new QActionGroup(this)) {
  setObjectName(toQString(control.constant));
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  setMenu(menu_);
  group_->setExclusive(true);
  sync(control);
}

void DropDownRing::sync(const panel::Control& control) {
  std::vector<std::string> labels;
  for (const panel::RingItem& item : control.items)
    labels.push_back(item.label);
  // The menu is rebuilt only when its labels differ; a mere change of selection keeps the existing
  // actions.
  if (labels != labels_) {
    menu_->clear();
    for (QAction* action : group_->actions())
      group_->removeAction(action);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      QAction* action = menu_->addAction(toQString(labels[i]));
      action->setCheckable(true);
      group_->addAction(action);
      const int index = static_cast<int>(i);
      connect(action, &QAction::triggered, this, [this, index] { choose(index); });
    }
    labels_ = std::move(labels);
  }
  const QList<QAction*> actions = menu_->actions();
  // setChecked does not raise triggered, so these calls do not reach choose and no signal blocker
  // is needed.
  for (int i = 0; i < actions.size(); ++i)
    actions[i]->setChecked(i == control.index);
  // An index outside the list, such as -1 for no selection, gives an empty text instead of a read
  // past the labels.
  const bool selected = control.index >= 0 && control.index < static_cast<int>(labels_.size());
  const QString label =
      selected ? toQString(labels_[static_cast<std::size_t>(control.index)]) : QString();
  // The limit is a width in pixels, 18 average characters wide, so a label of narrow letters can
  // show more than 18 of them.
  setText(fontMetrics().elidedText(label, Qt::ElideRight,
                                   kWidestLabel * fontMetrics().averageCharWidth()));
}

void DropDownRing::choose(int index) {
  if (sink_.syncing()) return;
  panel::setRingIndex(sink_.panelHandle(), id_, index);
  sink_.valueEdited(id_);
}

SwitchView::SwitchView(const panel::Control& control, EventSink& sink, QWidget* parent)
    : QWidget(parent), id_(control.id), sink_(sink) {
  setObjectName(toQString(control.constant));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* group = new QButtonGroup(this);
  for (int state = 0; state < 2; ++state) {
    auto* button = new QRadioButton(this);
    states_[static_cast<std::size_t>(state)] = button;
    // The button's id in the group is its state number, so idClicked hands choose the very value
    // to store.
    group->addButton(button, state);
    layout->addWidget(button);
  }
  layout->addStretch(1);
  connect(group, &QButtonGroup::idClicked, this, &SwitchView::choose);
  sync(control);
}

void SwitchView::sync(const panel::Control& control) {
  // Any number other than zero selects state 1.
  const int on = control.number != 0 ? 1 : 0;
  for (int state = 0; state < 2; ++state) {
    QRadioButton* button = states_[static_cast<std::size_t>(state)];
    const QSignalBlocker quiet(button);
    const auto index = static_cast<std::size_t>(state);
    button->setText(index < control.stateLabels.size() ? toQString(control.stateLabels[index])
                                                       : QString());
    // The checked button of an exclusive group ignores setChecked(false). Going from 0 to 1,
    // button 0 is therefore released only when the second pass checks button 1.
    button->setChecked(state == on);
  }
}

void SwitchView::choose(int state) {
  // Clicking the state that is already active still raises idClicked; comparing with the panel's
  // value keeps that from being reported as an edit.
  if (sink_.syncing() || panel::getInt(sink_.panelHandle(), id_) == state) return;
  panel::setInt(sink_.panelHandle(), id_, state);
  sink_.valueEdited(id_);
}

namespace {

// A label that ticks its check box when clicked, as a check box's own text does.
class BoxLabel : public QLabel {
public:
  BoxLabel(QCheckBox* box, QWidget* parent) : QLabel(parent), box_(box) {
    setWordWrap(true);
    setBuddy(box);
  }

protected:
  // A release outside the label does nothing, so a press can be cancelled by dragging away.
  // click() raises the box's own clicked signal, and the edit takes the same path as a click on
  // the box.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        box_->isEnabled())
      box_->click();
  }

private:
  QCheckBox* box_;
};

} // namespace

CheckBoxView::CheckBoxView(const panel::Control& control, EventSink& sink, QWidget* parent)
    : QWidget(parent), id_(control.id), sink_(sink), box_(new QCheckBox(this)),
      label_(new BoxLabel(box_, this)) {
  setObjectName(toQString(control.constant));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(box_, 0, Qt::AlignTop);
  layout->addWidget(label_, 1);
  connect(box_, &QCheckBox::clicked, this, [this](bool checked) {
    if (sink_.syncing()) return;
    panel::setInt(sink_.panelHandle(), id_, checked ? 1 : 0);
    sink_.valueEdited(id_);
  });
  sync(control);
}

void CheckBoxView::sync(const panel::Control& control) {
  const QSignalBlocker quiet(box_);
  label_->setText(toQString(control.label));
  // The box has no text of its own, so a screen reader needs the label's text as its name.
  box_->setAccessibleName(label_->text());
  box_->setChecked(control.number != 0);
}

} // namespace quelt::panel::qt
