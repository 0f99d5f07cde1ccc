#pragma once

#include <QFrame>

class QLabel;

namespace quelt::panel::qt {

// The small "Processing, please wait..." panel shown over the main window while long work runs.
// It is painted at once when shown, before the work starts.
class WaitPanelView : public QFrame {
  Q_OBJECT
public:
  WaitPanelView(const QString& text, QSize size, QWidget* parent);
  void showOver();
  QString text() const;

private:
  QLabel* label_;
  QSize size_;
};

} // namespace quelt::panel::qt
