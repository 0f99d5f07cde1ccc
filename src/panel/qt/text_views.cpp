/*
 * Shows the model's text controls as a line edit or a plain label. sync() brings text from the
 * model to the widget; for an editable box, commitTypedText() takes it back and reports the edit
 * to the sink. shown_ holds the text last synced, which is how a real edit is told from a mere
 * loss of focus.
 */
#include "panel/qt/text_views.h"

#include "panel/qt/display_colors.h"
#include "panel/qt/qt_convert.h"
#include "panel/toolkit.h"

namespace quelt::panel::qt {

StringBox::StringBox(const panel::Control& control, EventSink& sink, QWidget* parent)
    : QLineEdit(parent), id_(control.id), sink_(sink) {
  setObjectName(toQString(control.constant));
  if (control.kind == panel::ControlKind::StringIndicator) {
    setReadOnly(true);
  } else {
    connect(this, &QLineEdit::editingFinished, this, &StringBox::commitTypedText);
  }
  sync(control);
}

void StringBox::sync(const panel::Control& control) {
  // Set before the text, because QLineEdit cuts new text to the limit in force.
  if (control.kind == panel::ControlKind::String) setMaxLength(std::max(control.maxLength, 0));
  shown_ = toQString(control.text);
  // Unchanged text is not set again, so the cursor stays where the user put it.
  if (text() != shown_) {
    setText(shown_);
    setCursorPosition(0);
  }
  QPalette palette = this->palette();
  palette.setColor(QPalette::Base, toQColor(control.textBgColor));
  palette.setColor(QPalette::Text, textColorOn(control.textBgColor));
  setPalette(palette);
}

void StringBox::commitTypedText() {
  if (sink_.syncing() || text() == shown_) return;
  panel::setString(sink_.panelHandle(), id_, toStdString(text()));
  sink_.valueEdited(id_);
}

TextLabel::TextLabel(const panel::Control& control, QWidget* parent) : QLabel(parent) {
  setObjectName(toQString(control.constant));
  setTextFormat(Qt::PlainText);
  sync(control);
}

void TextLabel::sync(const panel::Control& control) {
  setText(toQString(control.text));
}

} // namespace quelt::panel::qt
