// The toolkit's graph operations: plots, axes and cursors of the graph controls.

#include "panel/toolkit.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quelt::panel {

namespace {

Control& ctrl(int panelHandle, int id) {
  return panel(panelHandle).control(id);
}

} // namespace

GraphModel& graph(int p, int id) {
  Control& c = ctrl(p, id);
  // A control of another kind has no graph model, so using its identifier here throws instead of
  // dereferencing null.
  if (!c.graph) throw std::logic_error("control is not a graph");
  return *c.graph;
}

static GraphModel& changedGraph(int p, int id) {
  // The graph is fetched first so that a control without one throws before any revision moves. The
  // revision is bumped ahead of the caller's edit, so the edit should follow directly on the
  // returned reference.
  GraphModel& g = graph(p, id);
  touch(ctrl(p, id));
  return g;
}

static int addCurve(int p, int id, std::span<const double> x, std::span<const double> y,
                    CurveStyle style, bool view) {
  Plot plot;
  plot.kind = PlotKind::Curve;
  // Spans of unequal length are cut to the shorter one: 5 x values with 3 y values give a curve of
  // 3 points.
  const std::size_t n = std::min(x.size(), y.size());
  if (view) {
    // These spans point into the caller's storage, so the plot is valid only while that storage
    // is; the other branch copies the points into the plot itself.
    plot.x = x.first(n);
    plot.y = y.first(n);
  } else {
    plot.own(std::vector<double>(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n)),
             std::vector<double>(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(n)));
  }
  plot.color = style.color;
  plot.thick = style.thick;
  plot.dotted = style.dotted;
  return changedGraph(p, id).addPlot(std::move(plot));
}

int plotXY(int p, int id, std::span<const double> x, std::span<const double> y, CurveStyle style) {
  return addCurve(p, id, x, y, style, false);
}

int plotXYView(int p, int id, std::span<const double> x, std::span<const double> y,
               CurveStyle style) {
  return addCurve(p, id, x, y, style, true);
}

int plotLine(int p, int id, double x1, double y1, double x2, double y2, int color) {
  Plot plot;
  plot.kind = PlotKind::Line;
  // The two end points are stored as a pair of x values and a pair of y values, owned by the plot
  // because the arguments vanish on return.
  plot.own({x1, x2}, {y1, y2});
  plot.color = color;
  return changedGraph(p, id).addPlot(std::move(plot));
}

int plotRectangle(int p, int id, double x1, double y1, double x2, double y2, int color,
                  int fillColor) {
  Plot plot;
  plot.kind = PlotKind::Rectangle;
  // Only two opposite corners are kept, in the order given: (x1, y1) and (x2, y2) are neither
  // sorted nor expanded to four points.
  plot.own({x1, x2}, {y1, y2});
  plot.color = color;
  plot.fillColor = fillColor;
  return changedGraph(p, id).addPlot(std::move(plot));
}

void deleteGraphPlot(int p, int id, int plotHandle) {
  GraphModel& g = changedGraph(p, id);
  if (plotHandle == -1)
    g.deleteAllPlots();
  else
    g.deletePlot(plotHandle);
}

void setPlotRightAxis(int p, int id, int plotHandle, bool right) {
  // A handle that matches no plot is ignored, though the revision has already moved and a redraw
  // may follow.
  if (Plot* plot = changedGraph(p, id).plot(plotHandle)) plot->rightAxis = right;
}

void setPlotLegend(int p, int id, int plotHandle, std::string_view name) {
  if (Plot* plot = changedGraph(p, id).plot(plotHandle)) plot->legend = std::string(name);
}

std::string plotLegend(int p, int id, int plotHandle) {
  const Plot* plot = graph(p, id).plot(plotHandle);
  // An unknown handle reads the same as a plot with no legend: both give an empty string.
  return plot ? plot->legend : std::string();
}

AxisRange axisRange(int p, int id, Axis axis) {
  return graph(p, id).range(axis);
}
bool axisAutoscale(int p, int id, Axis axis) {
  return graph(p, id).axis(axis).autoscale;
}

void setAxisManual(int p, int id, Axis axis, double min, double max) {
  changedGraph(p, id).setAxisScaling(axis, false, AxisRange{min, max});
}

void setAxisAutoscale(int p, int id, Axis axis) {
  changedGraph(p, id).setAutoscale(axis, true);
}

std::string axisTitle(int p, int id, Axis axis) {
  return graph(p, id).axis(axis).title;
}

void setAxisTitle(int p, int id, Axis axis, std::string_view title) {
  // Setting the title it already has returns before changedGraph(), so repeating the call on every
  // update causes no redraw.
  if (graph(p, id).axis(axis).title == title) return;
  changedGraph(p, id).setAxisTitle(axis, std::string(title));
}

Cursor graphCursor(int p, int id, int cursor) {
  return graph(p, id).cursor(cursor);
}

void setGraphCursor(int p, int id, int cursor, double x, double y) {
  changedGraph(p, id).setCursor(cursor, x, y);
}

bool setGraphCursorIndex(int p, int id, int cursor, int plotHandle, int pointIndex) {
  // The graph counts as changed whether or not the cursor could be attached; the result tells the
  // caller which.
  return changedGraph(p, id).attachCursor(cursor, plotHandle, pointIndex);
}

std::optional<CursorMark> graphCursorMark(int p, int id, int cursor) {
  return graph(p, id).cursorMark(cursor);
}

void setGraphCursorMark(int p, int id, int cursor, std::optional<CursorMark> mark) {
  changedGraph(p, id).setCursorMark(cursor, std::move(mark));
}

void setRedrawSuspended(int p, int id, bool suspended) {
  // Uses graph() rather than changedGraph(), so suspending or resuming does not move the revision
  // by itself. Plots and axes edited in the meantime have already bumped it.
  graph(p, id).setRedrawSuspended(suspended);
}

} // namespace quelt::panel
