/*
 * Draws a command button whose face and mark follow the control's colour, and sends a commit event
 * when it is clicked outside syncing. sync works out the colour to show, rebuilds the palette only
 * if that colour changed, and then draws the mark in the palette's text colour, so label and mark
 * stand out equally from the face.
 */
#include "panel/qt/command_button.h"

#include "panel/colors.h"
#include "panel/events.h"
#include "panel/qt/display_colors.h"
#include "panel/qt/qt_convert.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace quelt::panel::qt {

namespace {

enum class StateMark { None, Done, Next, Blocked };

StateMark markFor(int color) {
  switch (color) {
  case panel::Color::Green:
    return StateMark::Done;
  case panel::Color::Yellow:
    return StateMark::Next;
  case panel::Color::Red:
    return StateMark::Blocked;
  default:
    return StateMark::None;
  }
}

// A small mark in the button's text colour.
QIcon markIcon(StateMark mark, const QColor& ink) {
  // The mark is drawn in a 64 by 64 square, to which the points below refer: the cross runs from
  // 16 to 48 and so sits in the middle.
  constexpr int kSize = 64;
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(ink, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  switch (mark) {
  case StateMark::Done:
    painter.drawPolyline(QPolygonF({{10, 34}, {26, 50}, {54, 14}}));
    break;
  case StateMark::Next:
    painter.setBrush(ink);
    painter.drawPolygon(QPolygonF({{18, 10}, {54, 32}, {18, 54}}));
    break;
  case StateMark::Blocked:
    painter.drawLine(16, 16, 48, 48);
    painter.drawLine(48, 16, 16, 48);
    break;
  case StateMark::None:
    break;
  }
  return QIcon(pixmap);
}

} // namespace

CommandButton::CommandButton(const panel::Control& control, EventSink& sink, QWidget* parent)
    : QPushButton(parent), id_(control.id), sink_(sink) {
  setObjectName(toQString(control.constant));
  // In a dialog, an auto-default button could be pressed by Enter typed in another field.
  setAutoDefault(false);
  setAutoFillBackground(true);
  connect(this, &QPushButton::clicked, this, [this] {
    if (!sink_.syncing()) sink_.userEvent(id_, panel::Event::Commit);
  });
  sync(control);
}

void CommandButton::sync(const panel::Control& control) {
  setText(withAccessKey(control.label, control.accessKey));
  const panel::ColorMeaning* meaning = control.colorMeaning();
  const int shown = meaning && meaning->plain ? -1 : control.buttonColor;
  color_ = control.buttonColor;
  // shown_ starts at -2, which differs from the -1 of the plain face, so the first sync of a plain
  // button also sets its palette.
  if (shown == shown_) return;
  shown_ = shown;
  // Starting from the application's palette drops the previous colour when the button turns plain.
  QPalette palette = QApplication::palette(this);
  if (shown >= 0) {
    palette.setColor(QPalette::Button, toQColor(shown));
    palette.setColor(QPalette::ButtonText, textColorOn(shown));
  }
  setPalette(palette);
  // A colour without a stated meaning tints the button but gets no mark.
  const StateMark mark = meaning && !meaning->plain ? markFor(color_) : StateMark::None;
  setIcon(mark == StateMark::None ? QIcon() : markIcon(mark, palette.color(QPalette::ButtonText)));
}

} // namespace quelt::panel::qt
