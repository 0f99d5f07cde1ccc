/*
 * Switches between a plot and a placeholder text, the two pages of a stacked widget. A change
 * marks the drawing stale, and a hidden page leaves the work to showEvent, so several changes made
 * meanwhile cost one redraw. What the filler returns decides which page is shown.
 */
#include "panel/qt/calibration_page.h"

#include <qcustomplot.h>

#include <QLabel>

namespace quelt::panel::qt {

CalibrationPage::CalibrationPage(QWidget* parent)
    : QStackedWidget(parent), plot_(new QCustomPlot), placeholder_(new QLabel) {
  setObjectName(QStringLiteral("CalibrationPlot"));
  plot_->setObjectName(QStringLiteral("CalibrationPlotGraph"));
  placeholder_->setObjectName(QStringLiteral("CalibrationPlotPlaceholder"));
  placeholder_->setText(tr("No calibration model is fitted. Enter at least three calibration "
                           "points and press Model to see the calibration plot."));
  placeholder_->setAlignment(Qt::AlignCenter);
  placeholder_->setWordWrap(true);
  placeholder_->setMargin(24);
  setToolTip(tr("The calibration: TTP ratio against concentration on a logarithmic axis, with "
                "the calibration points, the fitted line, its 95 % prediction band and the "
                "estimate shown beside Estimate with its 95 % interval"));
  addWidget(placeholder_);
  addWidget(plot_);
  setCurrentWidget(placeholder_);
}

void CalibrationPage::setFiller(Filler filler) {
  filler_ = std::move(filler);
  panelChanged();
}

void CalibrationPage::panelChanged() {
  stale_ = true;
  if (isVisible()) refresh();
}

void CalibrationPage::refresh() {
  stale_ = false;
  // Without this clearing, each refresh would add its graphs and items on top of the previous
  // ones.
  plot_->clearItems();
  plot_->clearPlottables();
  // A filler that is not set counts as nothing to draw.
  const bool drawn = filler_ && filler_(*plot_);
  // The cast gives both branches a common type, since neither pointer type converts to the other.
  setCurrentWidget(drawn ? static_cast<QWidget*>(plot_) : placeholder_);
  if (drawn) plot_->replot();
}

bool CalibrationPage::showsPlot() const {
  return currentWidget() == plot_;
}

void CalibrationPage::showEvent(QShowEvent* event) {
  QStackedWidget::showEvent(event);
  if (stale_) refresh();
}

} // namespace quelt::panel::qt
