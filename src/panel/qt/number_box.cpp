#include "panel/qt/number_box.h"

#include "panel/number_format.h"
#include "panel/qt/qt_convert.h"
#include "panel/toolkit.h"

#include "panel/qt/display_colors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QWheelEvent>

#include <cmath>

namespace quelt::panel::qt {

bool parseNumber(const QString& text, double& value) {
  bool ok = false;
  const double parsed = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

NumberBox::NumberBox(const panel::Control& control, EventSink& sink, QWidget* parent)
    : QAbstractSpinBox(parent), id_(control.id), sink_(sink),
      indicator_(control.kind == panel::ControlKind::NumericIndicator) {
  setObjectName(toQString(control.constant));
  setAccelerated(true);
  setKeyboardTracking(false);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  // The wheel must not change a setting on its way through the panel: no focus from it.
  setFocusPolicy(Qt::StrongFocus);
  if (indicator_) {
    setReadOnly(true);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
  }
  lineEdit()->installEventFilter(this);
  doubtMark_ = lineEdit()->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                     QLineEdit::TrailingPosition);
  doubtMark_->setObjectName(QStringLiteral("DoubtMark"));
  doubtMark_->setVisible(false);
  connect(this, &QAbstractSpinBox::editingFinished, this, &NumberBox::commitTypedText);
  sync(control);
}

void NumberBox::sync(const panel::Control& control) {
  value_ = control.number;
  cleared_ = control.cleared;
  minimum_ = control.minimum;
  maximum_ = control.maximum;
  increment_ = control.increment;
  format_ = control.format;
  shown_ = cleared_ ? QString() : toQString(panel::formatNumber(value_, format_));
  if (lineEdit()->text() != shown_) lineEdit()->setText(shown_);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Base, toQColor(control.textBgColor));
  palette.setColor(QPalette::Text, textColorOn(control.textBgColor));
  setPalette(palette);
  showDoubt(control);
  update();
}

// The colour keeps its meaning (found, adjusted, not found); a value in doubt gets a mark of its
// own beside it, with the reason in its tooltip.
void NumberBox::showDoubt(const panel::Control& control) {
  const bool doubtful = !cleared_ && !control.doubt.empty();
  const QString reason = doubtful ? toQString(control.doubt) : QString();
  doubtMark_->setVisible(doubtful);
  doubtMark_->setToolTip(reason);
  doubtMark_->setText(reason);
}

void NumberBox::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  QAbstractSpinBox::wheelEvent(event);
}

void NumberBox::copyValue() const {
  if (cleared_) return;
  QGuiApplication::clipboard()->setText(
      QLocale::c().toString(value_, 'g', QLocale::FloatingPointShortest));
}

// Ctrl+C without a selection copies the whole value; with one, the selected text.
bool NumberBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() &&
      (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) && !lineEdit()->hasSelectedText()) {
      if (event->type() == QEvent::KeyPress) copyValue();
      event->accept();
      return event->type() == QEvent::KeyPress;
    }
  }
  return QAbstractSpinBox::eventFilter(watched, event);
}

void NumberBox::stepBy(int steps) {
  if (indicator_ || cleared_ || !std::isfinite(increment_)) return;
  edit(value_ + steps * increment_);
}

QValidator::State NumberBox::validate(QString& input, int&) const {
  double ignored = 0;
  if (parseNumber(input, ignored)) return QValidator::Acceptable;
  return input.size() <= 64 ? QValidator::Intermediate : QValidator::Invalid;
}

// Text that is not a number goes back to the value the model holds.
void NumberBox::fixup(QString& input) const {
  input = shown_;
}

// The widest text a number of this format usually needs.
static QString widestText(panel::NumberFormat format) {
  const QString decimals(std::max(format.precision, 0), QLatin1Char('0'));
  switch (format.style) {
  case panel::NumberFormat::Style::Integer:
    return QStringLiteral("-000000");
  case panel::NumberFormat::Style::Scientific:
    return QStringLiteral("-0.%1E+00").arg(decimals);
  case panel::NumberFormat::Style::Fixed:
    break;
  }
  return QStringLiteral("-00000.%1").arg(decimals);
}

// Wide enough for the numbers this control shows, no wider: the panel has many columns.
QSize NumberBox::sizeHint() const {
  QSize hint = QAbstractSpinBox::sizeHint();
  const int text = std::max(fontMetrics().horizontalAdvance(widestText(format_)),
                            fontMetrics().horizontalAdvance(shown_));
  const int arrows = indicator_ ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int mark = doubtMark_->isVisible() ? fontMetrics().height() + 6 : 0;
  hint.setWidth(text + arrows + mark + 10);
  return hint;
}

QSize NumberBox::minimumSizeHint() const {
  return sizeHint();
}

QAbstractSpinBox::StepEnabled NumberBox::stepEnabled() const {
  if (indicator_ || isReadOnly()) return StepNone;
  StepEnabled enabled = StepNone;
  if (value_ < maximum_) enabled |= StepUpEnabled;
  if (value_ > minimum_) enabled |= StepDownEnabled;
  return enabled;
}

void NumberBox::commitTypedText() {
  if (indicator_ || sink_.syncing()) return;
  const QString typed = lineEdit()->text();
  double typedValue = 0;
  if (typed == shown_ || !parseNumber(typed, typedValue)) {
    lineEdit()->setText(shown_);
    return;
  }
  edit(typedValue);
}

void NumberBox::edit(double value) {
  if (sink_.syncing()) return;
  panel::setDouble(sink_.panelHandle(), id_, value);
  sink_.valueEdited(id_);
  // The callback may leave the value as it was; show the model's value either way.
  lineEdit()->setText(shown_);
}

} // namespace quelt::panel::qt
