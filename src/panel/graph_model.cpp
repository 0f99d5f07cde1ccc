/*
 * Stores the axes, plots and cursors of a graph and works out which range each axis shows. Ranges
 * are computed on request: shownRange() builds on range(), which in autoscale mode asks dataSpan()
 * to merge the spans cached in the plots. Plots are found by handle with a linear search, and
 * cursors by a number that cursor() checks for the other cursor methods.
 */
#include "panel/graph_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace quelt::panel {

// marks_ is sized from the member cursors_, not from the moved-from parameter. This relies on
// cursors_ being declared before marks_.
GraphModel::GraphModel(std::array<AxisState, 4> axes, std::vector<Cursor> cursors)
    : axes_(std::move(axes)), cursors_(std::move(cursors)), marks_(cursors_.size()) {}

void GraphModel::setAxisScaling(Axis which, bool autoscale, AxisRange stored) {
  AxisState& a = axes_[static_cast<int>(which)];
  // The stored range is kept even with autoscale on, as the fallback for an axis without finite
  // data.
  a.autoscale = autoscale;
  a.stored = stored;
}

void GraphModel::setAutoscale(Axis which, bool autoscale) {
  axes_[static_cast<int>(which)].autoscale = autoscale;
}

namespace {

// Lowest and highest finite value; min > max when there is none.
AxisRange finiteSpan(std::span<const double> values) {
  // Starting inverted lets the first finite value set both ends: {NaN, 3, -1} gives -1..3.
  AxisRange span{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (const double v : values) {
    if (!std::isfinite(v)) continue;
    span.min = std::min(span.min, v);
    span.max = std::max(span.max, v);
  }
  return span;
}

// Compares address and length only, so the check costs the same for any number of samples.
bool sameView(std::span<const double> a, std::span<const double> b) {
  return a.data() == b.data() && a.size() == b.size();
}

} // namespace

// The span of the finite data on an axis; min > max when there is none.
AxisRange GraphModel::dataSpan(Axis which) const {
  const bool horizontal = which == Axis::Bottom || which == Axis::Top;
  AxisRange total{std::numeric_limits<double>::infinity(),
                  -std::numeric_limits<double>::infinity()};
  const Plot* previous = nullptr; // curves of one block share their time row: scanned once
  for (const Plot& p : plots_) {
    if (p.kind == PlotKind::Rectangle) continue; // drawn from the ranges, not scaled to
    if (!horizontal && p.rightAxis != (which == Axis::Right)) continue;
    // A reference into the plot's mutable cache, so filling it below also serves later calls on
    // this const model.
    std::optional<AxisRange>& span = horizontal ? p.xSpan : p.ySpan;
    if (!span) {
      if (horizontal && previous != nullptr && previous->xSpan && sameView(previous->x, p.x))
        span = previous->xSpan;
      else
        span = finiteSpan(horizontal ? p.x : p.y);
    }
    previous = &p;
    // An empty span is +infinity..-infinity and so leaves the total unchanged.
    total.min = std::min(total.min, span->min);
    total.max = std::max(total.max, span->max);
  }
  return total;
}

AxisRange GraphModel::range(Axis which) const {
  const AxisState& a = axis(which);
  if (!a.autoscale) return a.stored;
  const AxisRange data = dataSpan(which);
  return data.min > data.max ? a.stored : data;
}

AxisRange GraphModel::shownRange(Axis which) const {
  const AxisRange stored = range(which);
  if (which != Axis::Top || axis(Axis::Top).autoscale || axis(Axis::Bottom).autoscale)
    return stored;
  // The stored top range spans the bottom axis's whole data, as autoscale would show it.
  const AxisRange data = dataSpan(Axis::Bottom);
  // Without a positive data width the division below has no usable scale.
  if (!(data.max > data.min)) return stored;
  const AxisRange zoom = range(Axis::Bottom);
  // With a stored top range of 0..40, data 0..100 and a bottom zoom of 25..50, scale is 0.4 and
  // the top axis shows 10..20.
  const double scale = (stored.max - stored.min) / (data.max - data.min);
  return {stored.min + (zoom.min - data.min) * scale, stored.min + (zoom.max - data.min) * scale};
}

int GraphModel::addPlot(Plot plot) {
  // Overwrites any handle the caller set. Adding a plot can move the others, so pointers from
  // plot() do not outlast this call; views of a plot's own points do, because a moved vector keeps
  // its buffer.
  plot.handle = nextHandle_++;
  plots_.push_back(std::move(plot));
  return plots_.back().handle;
}

bool GraphModel::deletePlot(int handle) {
  auto it = std::find_if(plots_.begin(), plots_.end(),
                         [handle](const Plot& p) { return p.handle == handle; });
  if (it == plots_.end()) return false;
  plots_.erase(it);
  return true;
}

void GraphModel::deleteAllPlots() {
  // nextHandle_ is not reset, so a handle kept from before finds nothing instead of a newer plot.
  plots_.clear();
}

const Plot* GraphModel::plot(int handle) const {
  auto it = std::find_if(plots_.begin(), plots_.end(),
                         [handle](const Plot& p) { return p.handle == handle; });
  return it == plots_.end() ? nullptr : &*it;
}

Plot* GraphModel::plot(int handle) {
  // as_const selects the const overload; without it this function would call itself.
  return const_cast<Plot*>(std::as_const(*this).plot(handle));
}

const Cursor& GraphModel::cursor(int number) const {
  if (number < 1 || number > cursorCount()) throw std::out_of_range("no such graph cursor");
  return cursors_[static_cast<std::size_t>(number - 1)];
}

Cursor& GraphModel::cursorAt(int number) {
  return const_cast<Cursor&>(std::as_const(*this).cursor(number));
}

void GraphModel::setCursor(int number, double x, double y) {
  Cursor& c = cursorAt(number);
  // Replacing the whole cursor also detaches it from its plot. Its mark stays.
  c = Cursor{x, y, 0, -1};
}

const std::optional<CursorMark>& GraphModel::cursorMark(int number) const {
  cursor(number); // throws for a cursor that does not exist
  return marks_[static_cast<std::size_t>(number - 1)];
}

void GraphModel::setCursorMark(int number, std::optional<CursorMark> mark) {
  cursor(number);
  marks_[static_cast<std::size_t>(number - 1)] = std::move(mark);
}

bool GraphModel::attachCursor(int number, int plotHandle, int index) {
  const Plot* p = plot(plotHandle);
  // Looked up before the plot is tested, so a bad cursor number throws even when the plot is
  // missing too.
  Cursor& c = cursorAt(number);
  if (p == nullptr || index < 0 || static_cast<std::size_t>(index) >= p->x.size()) return false;
  const auto i = static_cast<std::size_t>(index);
  c = Cursor{p->x[i], p->y[i], plotHandle, index};
  return true;
}

} // namespace quelt::panel
