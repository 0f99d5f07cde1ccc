/*
 * Shows a command control as a push button and passes clicks on to the event sink. The control is
 * read only during construction and sync(); between them the button keeps just its id and last
 * colour.
 */
#include "ui/qt/command_button.h"

#include "ui/events.h"
#include "ui/qt/qt_convert.h"

namespace quelt::gui {

CommandButton::CommandButton(const ui::Control& control, EventSink& sink, QWidget* parent)
    : QPushButton(parent), id_(control.id), sink_(sink) {
  setObjectName(toQString(control.constant));
  setAutoDefault(false);
  setAutoFillBackground(true);
  connect(this, &QPushButton::clicked, this, [this] {
    if (!sink_.syncing()) sink_.userEvent(id_, ui::Event::Commit);
  });
  sync(control);
}

void CommandButton::sync(const ui::Control& control) {
  setText(withAccessKey(control.label, control.accessKey));
  // Setting the palette is skipped when the colour is unchanged. color_ starts at -1, so the
  // constructor's sync still applies a colour such as 0xC0C0C0.
  if (control.buttonColor == color_) return;
  color_ = control.buttonColor;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Button, toQColor(color_));
  palette.setColor(QPalette::ButtonText, textColorOn(color_));
  setPalette(palette);
}

} // namespace quelt::gui
