#pragma once

#include "panel/qt/control_view.h"
#include "panel/qt/event_sink.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QLineEdit>

namespace quelt::panel::qt {

// A numeric control or indicator. The text is the model's own formatting of the value (nothing
// for a cleared readout); the arrows step by the control's increment within its limits. Every
// edit goes to the model, which limits it, and the box then shows what the model holds. The
// wheel changes the value only while the box has the keyboard focus; otherwise it scrolls the
// panel. Ctrl+C with nothing selected copies the whole value.
class NumberBox : public QAbstractSpinBox, public ControlView {
  Q_OBJECT
public:
  NumberBox(const panel::Control& control, EventSink& sink, QWidget* parent = nullptr);

  QWidget* widget() override { return this; }
  void sync(const panel::Control& control) override;

  double value() const { return value_; }
  bool cleared() const { return cleared_; }
  // Puts the value on the clipboard in full: the shortest text that reads back exactly.
  void copyValue() const;
  QLineEdit* editor() const { return lineEdit(); }
  // The mark beside a value in doubt; hidden while there is none.
  QAction* doubtMark() const { return doubtMark_; }
  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  StepEnabled stepEnabled() const override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void commitTypedText();
  void edit(double value);
  void showDoubt(const panel::Control& control);

  int id_;
  EventSink& sink_;
  bool indicator_;
  double value_ = 0;
  bool cleared_ = false;
  double minimum_ = 0;
  double maximum_ = 0;
  double increment_ = 1;
  panel::NumberFormat format_;
  QString shown_;
  QAction* doubtMark_ = nullptr;
};

// The number a user typed, read the way the program writes numbers ("1.5", "-2", "1.2E+3").
bool parseNumber(const QString& text, double& value);

} // namespace quelt::panel::qt
