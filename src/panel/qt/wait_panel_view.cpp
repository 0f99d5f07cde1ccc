/*
 * Centres a framed message over its parent and gets it painted before the caller goes on with its
 * work.
 */
#include "panel/qt/wait_panel_view.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace quelt::panel::qt {

WaitPanelView::WaitPanelView(const QString& text, QSize size, QWidget* parent)
    : QFrame(parent), label_(new QLabel(text, this)), size_(size) {
  setObjectName(QStringLiteral("WaitPanel"));
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setLineWidth(2);
  setAutoFillBackground(true);
  label_->setObjectName(QStringLiteral("TEXTMSG"));
  label_->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  // A child not hidden explicitly would appear together with its parent.
  hide();
}

QString WaitPanelView::text() const {
  return label_->text();
}

void WaitPanelView::showOver() {
  QWidget* over = parentWidget();
  // Grows beyond the requested size when the text needs more room. A 300 pixel panel over an 800
  // pixel parent starts at x = 250.
  const QSize size = size_.expandedTo(sizeHint());
  resize(size);
  if (over) move((over->width() - size.width()) / 2, (over->height() - size.height()) / 2);
  show();
  raise();
  // The work that follows blocks the event loop: paint now, without taking user input.
  repaint();
  // Clicks and keys are not lost: they stay queued until events are next processed without this
  // flag.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace quelt::panel::qt
