#pragma once

// The standard curve of the Plate tab for one target: TTP against the quantity on a logarithmic
// axis, every standard well a point (those of levels left out of the fit hollow), the fitted
// line with its 95 % prediction band of one well, every other detected well at its estimate
// with its 95 % interval; beside it the figures: slope, efficiency, R², range, LOD and LOQ.

#include "plate/plate_summary.h"

#include <QWidget>

#include <string>

class QCustomPlot;
class QLabel;

namespace quelt::panel::qt {

class StandardCurveView : public QWidget {
public:
  explicit StandardCurveView(QWidget* parent = nullptr);

  // The curve of `target` in the summary; a note in place of the plot when it has none.
  void show(const plate::PlateSummary& summary, const std::string& target);

  QCustomPlot& plot() const { return *plot_; }
  QString figuresText() const;

private:
  QCustomPlot* plot_;
  QLabel* figures_;
};

} // namespace quelt::panel::qt
