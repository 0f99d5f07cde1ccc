#pragma once

#include "panel/graph_model.h"

#include <unordered_map>
#include <vector>

class QCustomPlot;
class QCPAbstractPlottable;

namespace quelt::panel::qt {

// The QCustomPlot plottables of one graph, kept by plot handle. A plot's points never change
// after it was made (handles are not reused), so a plot is converted once; a sync only adds new
// plots, removes deleted ones and refreshes the cheap attributes (colour, pen, axis, legend).
class PlotCache {
public:
  explicit PlotCache(QCustomPlot& plot) : plot_(plot) {}
  // True when anything drawn changed.
  bool sync(const std::vector<panel::Plot>& plots);
  QCPAbstractPlottable* plottable(int handle) const;
  std::size_t size() const { return entries_.size(); }

private:
  struct Entry {
    QCPAbstractPlottable* plottable = nullptr;
    panel::Plot style; // the drawn attributes, without the points
    bool seen = false;
  };
  QCPAbstractPlottable* create(const panel::Plot& plot);
  bool restyle(Entry& entry, const panel::Plot& plot);

  QCustomPlot& plot_;
  std::unordered_map<int, Entry> entries_;
};

} // namespace quelt::panel::qt
