/*
 * Keeps a cursor position and the two plot items that draw it. moveTo() stores the position and
 * places the lines; pixel() and partAt() work from the stored position and the axes' current
 * ranges, so hit tests stay right after a zoom. Moving does not redraw: the caller replots.
 */
#include "panel/qt/crosshair.h"

#include <qcustomplot.h>

#include <cmath>

namespace quelt::panel::qt {

namespace {

QCPItemStraightLine* makeLine(QCustomPlot& plot, QCPLayer* layer, const QPen& pen) {
  auto* line = new QCPItemStraightLine(&plot);
  line->setLayer(layer);
  line->setPen(pen);
  line->setSelectable(false);
  line->setClipToAxisRect(true);
  for (QCPItemPosition* end : {line->point1, line->point2}) {
    // Ends in plot coordinates make the line follow the axes when their ranges change.
    end->setType(QCPItemPosition::ptPlotCoords);
    end->setAxes(plot.xAxis, plot.yAxis);
  }
  return line;
}

} // namespace

Crosshair::Crosshair(QCustomPlot& plot, QCPLayer* layer, QColor color, Qt::PenStyle style)
    : plot_(plot) {
  QPen pen(color, 1.5, style);
  pen.setCosmetic(true);
  vertical_ = makeLine(plot, layer, pen);
  horizontal_ = makeLine(plot, layer, pen);
  // The position is already 0, 0, but this call gives each line its two distinct points.
  moveTo(0, 0);
}

Crosshair::~Crosshair() {
  // The plot owns and deletes the items, so a crosshair must be destroyed while its plot still
  // exists.
  plot_.removeItem(vertical_);
  plot_.removeItem(horizontal_);
}

bool Crosshair::moveTo(double x, double y) {
  const bool moved = x != x_ || y != y_;
  x_ = x;
  y_ = y;
  // A straight line through two points; non-finite positions are kept off the graph.
  const double px = std::isfinite(x) ? x : 0;
  const double py = std::isfinite(y) ? y : 0;
  vertical_->point1->setCoords(px, py);
  vertical_->point2->setCoords(px, py + 1);
  horizontal_->point1->setCoords(px, py);
  horizontal_->point2->setCoords(px + 1, py);
  // Each line depends on one coordinate: with x NaN and y 5, the vertical line hides and the
  // horizontal one still runs through (0, 5) and (1, 5).
  vertical_->setVisible(std::isfinite(x));
  horizontal_->setVisible(std::isfinite(y));
  return moved;
}

QPointF Crosshair::pixel() const {
  return {plot_.xAxis->coordToPixel(x_), plot_.yAxis->coordToPixel(y_)};
}

Crosshair::Part Crosshair::partAt(QPointF pos, double reach, double* distance) const {
  const QPointF centre = pixel();
  const double dx = std::abs(pos.x() - centre.x());
  const double dy = std::abs(pos.y() - centre.y());
  const bool nearVertical = std::isfinite(dx) && dx <= reach;
  const bool nearHorizontal = std::isfinite(dy) && dy <= reach;
  if (nearVertical && nearHorizontal) {
    *distance = std::hypot(dx, dy) * 0.5; // the centre wins over a line of another cursor
    return Part::Centre;
  }
  if (nearVertical) {
    *distance = dx;
    return Part::Vertical;
  }
  if (nearHorizontal) {
    *distance = dy;
    return Part::Horizontal;
  }
  return Part::None;
}

} // namespace quelt::panel::qt
