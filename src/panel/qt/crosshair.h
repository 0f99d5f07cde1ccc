#pragma once

#include <QColor>
#include <QPointF>
#include <Qt>

class QCustomPlot;
class QCPItemStraightLine;
class QCPLayer;

namespace quelt::panel::qt {

// A graph cursor drawn as a crosshair: a vertical and a horizontal line through its position,
// on the bottom and left axes.
class Crosshair {
public:
  Crosshair(QCustomPlot& plot, QCPLayer* layer, QColor color, Qt::PenStyle style);
  Crosshair(const Crosshair&) = delete;
  Crosshair& operator=(const Crosshair&) = delete;
  ~Crosshair();

  // True when the position moved.
  bool moveTo(double x, double y);
  double x() const { return x_; }
  double y() const { return y_; }
  // Pixel position of the crosshair's centre in the plot widget.
  QPointF pixel() const;

  // Which part of the crosshair is under a pixel (within `reach` pixels), and how far it is.
  enum class Part { None, Centre, Vertical, Horizontal };
  Part partAt(QPointF pos, double reach, double* distance) const;

private:
  QCustomPlot& plot_;
  QCPItemStraightLine* vertical_;
  QCPItemStraightLine* horizontal_;
  double x_ = 0;
  double y_ = 0;
};

} // namespace quelt::panel::qt
