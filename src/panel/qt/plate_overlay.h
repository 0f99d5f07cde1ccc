#pragma once

// The overlay of the Plate tab: the curves of the selected wells in one graph, each with a
// dashed line at its TTP, coloured by replicate group so that replicates read as one colour.

#include "plate/plate.h"
#include "plate/plate_summary.h"

#include <QWidget>

#include <cstddef>
#include <vector>

class QCustomPlot;

namespace quelt::panel::qt {

class PlateOverlay : public QWidget {
public:
  explicit PlateOverlay(QWidget* parent = nullptr);

  // The wells (indices into the plate and its summary) drawn over each other.
  void show(const plate::Plate& plate, const plate::PlateSummary& summary,
            const std::vector<std::size_t>& wells);

  QCustomPlot& plot() const { return *plot_; }
  // The curves and the TTP marks drawn now.
  int curveCount() const;
  int ttpMarkCount() const;

private:
  QCustomPlot* plot_;
};

} // namespace quelt::panel::qt
