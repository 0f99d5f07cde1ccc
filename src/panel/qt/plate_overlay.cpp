/*
 * Plots the raw curves of chosen wells over each other, coloured by replicate group, with a dashed
 * vertical line at each detected TTP. Each call to show starts from an empty plot: it looks up the
 * wells' groups, adds a graph and perhaps a mark for each, then fits the axes and redraws. Well
 * indices apply to the plate and its summary alike, so the two must describe the same wells in the
 * same order.
 */
#include "panel/qt/plate_overlay.h"

#include "plate/well_result.h"

#include <qcustomplot.h>

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quelt::panel::qt {

namespace {

// A colour per replicate group, distinct for the first dozen and repeating after.
QColor groupColour(std::size_t group) {
  static constexpr int kHues = 12;
  // 7 and 12 share no factor, so twelve groups in a row get twelve hues, with neighbours far
  // apart: groups 0, 1 and 2 give 0, 210 and 60 degrees.
  const int hue = static_cast<int>((group * 7) % kHues) * 360 / kHues;
  return QColor::fromHsv(hue, 200, group % 2 == 0 ? 190 : 140);
}

// The group each well belongs to; wells of no group (excluded ones) get one after the last.
std::vector<std::size_t> groupOfWells(const plate::PlateSummary& summary) {
  std::vector<std::size_t> groups(summary.wells.size(), summary.groups.size());
  for (std::size_t g = 0; g < summary.groups.size(); ++g)
    for (const std::size_t w : summary.groups[g].wells)
      if (w < groups.size()) groups[w] = g;
  return groups;
}

QString axisTitle(plate::Axis axis) {
  return plate::ttpUnitOf(axis) == plate::TtpUnit::Cycle ? QObject::tr("Cycle")
                                                         : QObject::tr("Time (min)");
}

} // namespace

PlateOverlay::PlateOverlay(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot) {
  setObjectName(QStringLiteral("PlateOverlay"));
  plot_->setObjectName(QStringLiteral("PlateOverlayPlot"));
  plot_->setToolTip(tr("The raw curves of the selected wells, one colour per replicate group, "
                       "each with a dashed line at its TTP; drag to pan, wheel to zoom"));
  plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  plot_->yAxis->setLabel(tr("Fluorescence"));
  plot_->legend->setVisible(true);
  QFont small = plot_->legend->font();
  small.setPointSizeF(small.pointSizeF() * 0.8);
  plot_->legend->setFont(small);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The plot was created without a parent; adding it to the layout makes this widget its owner.
  layout->addWidget(plot_);
}

void PlateOverlay::show(const plate::Plate& plate, const plate::PlateSummary& summary,
                        const std::vector<std::size_t>& wells) {
  plot_->clearGraphs();
  plot_->clearItems();
  plot_->xAxis->setLabel(axisTitle(plate.axis));
  const std::vector<std::size_t> groups = groupOfWells(summary);
  // Start values that any finite reading replaces; if there is none, low stays infinite and the
  // range below is left alone.
  double low = INFINITY, high = -INFINITY;
  for (const std::size_t w : wells) {
    // Also keeps groups[w] in range, as that vector is as long as the summary's wells.
    if (w >= plate.wells.size() || w >= summary.wells.size()) continue;
    const plate::Well& well = plate.wells[w];
    const QColor colour = groupColour(groups[w]);
    QVector<double> x, y;
    for (std::size_t i = 0; i < well.curve.x.size(); ++i) {
      x << plate::inTtpUnit(plate.axis, well.curve.x[i]);
      y << well.curve.fluorescence[i];
      if (std::isfinite(well.curve.fluorescence[i])) {
        low = std::min(low, well.curve.fluorescence[i]);
        high = std::max(high, well.curve.fluorescence[i]);
      }
    }
    QCPGraph* graph = plot_->addGraph();
    // True promises that x is already in ascending order, so the plot skips sorting.
    graph->setData(x, y, true);
    graph->setPen(QPen(colour, 1.4));
    graph->setName(QString::fromStdString(well.well + " " + well.sample));
    if (const auto ttp = summary.wells[w].ttp; ttp && plate::isDetected(summary.wells[w])) {
      auto* mark = new QCPItemStraightLine(plot_);
      mark->setObjectName(QStringLiteral("TtpMark"));
      // Two points with the same x make an endless vertical line. The TTP is used as it stands, so
      // it must be in the unit the curve's x was converted to.
      mark->point1->setCoords(*ttp, 0);
      mark->point2->setCoords(*ttp, 1);
      mark->setPen(QPen(colour, 1, Qt::DashLine));
    }
  }
  plot_->rescaleAxes();
  // Adds 5 % of the span at each end: readings from 100 to 300 show as 90 to 310. A flat curve
  // keeps the range from rescaleAxes.
  if (std::isfinite(low) && high > low)
    plot_->yAxis->setRange(low - 0.05 * (high - low), high + 0.05 * (high - low));
  plot_->legend->setVisible(!wells.empty() && wells.size() <= 12);
  plot_->replot();
}

int PlateOverlay::curveCount() const {
  return plot_->graphCount();
}

int PlateOverlay::ttpMarkCount() const {
  // The TTP lines are the only items show adds, so the item count is theirs.
  return plot_->itemCount();
}

} // namespace quelt::panel::qt
