/*
 * Keeps a plot's QCustomPlot objects in step with the model's list of plots. A sync creates an
 * object for each new handle, restyles those whose attributes differ and removes those no longer
 * listed. Curves with rising x become a QCPGraph and the rest a QCPCurve, which keeps the order of
 * its points. The QCustomPlot owns the objects and the entries hold bare pointers, so removing one
 * elsewhere would leave its entry dangling.
 */
#include "panel/qt/plot_cache.h"

#include "panel/qt/display_colors.h"
#include "panel/qt/qt_convert.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace quelt::panel::qt {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Samples that are not finite are drawn as gaps: QCustomPlot breaks a line at NaN.
double drawable(double v) {
  return std::isfinite(v) ? v : kNaN;
}

// Equal neighbours pass, so 1, 1, 2 counts as sorted. One NaN or infinite x sends the whole plot
// to makeCurve, since a graph needs keys it can order.
bool keysSorted(std::span<const double> x) {
  double last = -std::numeric_limits<double>::infinity();
  for (double v : x) {
    if (!std::isfinite(v)) return false;
    if (v < last) return false;
    last = v;
  }
  return true;
}

QCPGraph* makeGraph(QCustomPlot& plot, const panel::Plot& p) {
  auto* graph = new QCPGraph(plot.xAxis, p.rightAxis ? plot.yAxis2 : plot.yAxis);
  graph->setAdaptiveSampling(true);
  const std::size_t n = std::min(p.x.size(), p.y.size());
  QVector<QCPGraphData> points(static_cast<qsizetype>(n));
  for (std::size_t i = 0; i < n; ++i)
    points[static_cast<qsizetype>(i)] = QCPGraphData(p.x[i], drawable(p.y[i]));
  // The flag says that the points are already sorted by key, which create has checked with
  // keysSorted.
  graph->data()->set(points, true);
  return graph;
}

// Lines, rectangles and curves whose x values do not rise: drawn point after point.
QCPCurve* makeCurve(QCustomPlot& plot, const panel::Plot& p) {
  auto* curve = new QCPCurve(plot.xAxis, p.rightAxis ? plot.yAxis2 : plot.yAxis);
  QVector<QCPCurveData> points;
  auto add = [&](double x, double y) {
    // The running index is the curve's own parameter, so the points count as sorted below whatever
    // their x values do.
    points.append(QCPCurveData(static_cast<double>(points.size()), drawable(x), drawable(y)));
  };
  if (p.kind == panel::PlotKind::Rectangle && p.x.size() == 2 && p.y.size() == 2) {
    // Two opposite corners become a closed path: (0,0) and (2,1) give (0,0), (2,0), (2,1), (0,1),
    // (0,0).
    add(p.x[0], p.y[0]);
    add(p.x[1], p.y[0]);
    add(p.x[1], p.y[1]);
    add(p.x[0], p.y[1]);
    add(p.x[0], p.y[0]);
  } else {
    const std::size_t n = std::min(p.x.size(), p.y.size());
    for (std::size_t i = 0; i < n; ++i)
      add(p.x[i], p.y[i]);
  }
  curve->data()->set(points, true);
  return curve;
}

// Curves in shades that read on black; dotted curves a little wider, with dots long enough to
// be seen at a glance.
QPen penFor(const panel::Plot& p) {
  QPen pen(p.kind == panel::PlotKind::Curve ? curveColor(p.color) : toQColor(p.color));
  pen.setWidthF(p.thick ? 2.5 : p.dotted ? 1.5 : 1.0);
  pen.setCosmetic(true);
  // Dash lengths are in units of the pen's width, so a dotted pen 1.5 wide draws dashes and gaps
  // of 3.
  if (p.dotted) pen.setDashPattern({2.0, 2.0});
  return pen;
}

// An attribute that restyle applies must be compared here and copied into the entry there, or a
// change to it goes unnoticed.
bool sameStyle(const panel::Plot& a, const panel::Plot& b) {
  return a.color == b.color && a.fillColor == b.fillColor && a.thick == b.thick &&
         a.dotted == b.dotted && a.rightAxis == b.rightAxis && a.legend == b.legend;
}

} // namespace

QCPAbstractPlottable* PlotCache::plottable(int handle) const {
  auto it = entries_.find(handle);
  return it == entries_.end() ? nullptr : it->second.plottable;
}

QCPAbstractPlottable* PlotCache::create(const panel::Plot& p) {
  if (p.kind == panel::PlotKind::Curve && keysSorted(p.x)) return makeGraph(plot_, p);
  return makeCurve(plot_, p);
}

bool PlotCache::restyle(Entry& entry, const panel::Plot& p) {
  if (entry.plottable != nullptr && sameStyle(entry.style, p)) return false;
  QCPAbstractPlottable* drawn = entry.plottable;
  drawn->setPen(penFor(p));
  if (p.kind == panel::PlotKind::Rectangle && p.fillColor >= 0)
    drawn->setBrush(toQColor(p.fillColor));
  else
    drawn->setBrush(Qt::NoBrush);
  drawn->setValueAxis(p.rightAxis ? plot_.yAxis2 : plot_.yAxis);
  if (p.legend.empty()) {
    drawn->removeFromLegend();
  } else {
    drawn->setName(toQString(p.legend));
    drawn->addToLegend();
  }
  entry.style = panel::Plot{};
  entry.style.color = p.color;
  entry.style.fillColor = p.fillColor;
  entry.style.thick = p.thick;
  entry.style.dotted = p.dotted;
  entry.style.rightAxis = p.rightAxis;
  entry.style.legend = p.legend;
  return true;
}

bool PlotCache::sync(const std::vector<panel::Plot>& plots) {
  bool changed = false;
  for (auto& [handle, entry] : entries_)
    entry.seen = false;
  for (const panel::Plot& p : plots) {
    auto [it, added] = entries_.try_emplace(p.handle);
    Entry& entry = it->second;
    if (added) {
      entry.plottable = create(p);
      // The plot may have put the new object in its legend by itself; restyle adds it back only if
      // the plot has a legend text.
      entry.plottable->removeFromLegend();
      // The complement differs from the colour in every bit, so sameStyle fails even for a plot
      // whose attributes are all defaults.
      entry.style.color = ~p.color; // forces the first restyle
      changed = true;
    }
    entry.seen = true;
    // restyle stands on the left so that it runs for every plot; after a true value, || would skip
    // it.
    changed = restyle(entry, p) || changed;
  }
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    // This deletes the object too, so its entry has to go at once.
    plot_.removePlottable(it->second.plottable);
    it = entries_.erase(it);
    changed = true;
  }
  return changed;
}

} // namespace quelt::panel::qt
