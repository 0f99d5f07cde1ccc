#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quelt::panel {

enum class Axis { Bottom = 0, Left = 1, Right = 2, Top = 3 };

struct AxisRange {
  double min = 0;
  double max = 0;
};

struct AxisState {
  std::string title;
  bool autoscale = true;
  AxisRange stored; // the manual range, used when autoscale is off or there is nothing to scale to
};

enum class PlotKind { Curve, Line, Rectangle };

struct Plot {
  int handle = 0;
  PlotKind kind = PlotKind::Curve;
  // The points: either the plot's own copies (ownedX/ownedY) or a view of storage that outlives
  // the plot (the channel data store), so a redraw need not copy 32,000-sample series.
  std::span<const double> x;
  std::span<const double> y;
  std::vector<double> ownedX;
  std::vector<double> ownedY;
  int color = 0xFFFFFF;
  int fillColor = -1; // rectangles only; -1 is transparent
  bool thick = false;
  bool dotted = false;
  bool rightAxis = false; // y values on the right (temperature) axis
  std::string legend;
  // The span of the finite x and y values, found by the first autoscale that needs it and kept:
  // a plot's points do not change while it is plotted (the program re-plots after a stage
  // changes the data a plot views). Empty optional: not yet known; min > max: no finite value.
  mutable std::optional<AxisRange> xSpan;
  mutable std::optional<AxisRange> ySpan;

  Plot() = default;
  Plot(Plot&&) noexcept = default;
  Plot& operator=(Plot&&) noexcept = default;
  // A copy would view the original's points; plots move, they are not copied.
  Plot(const Plot&) = delete;
  Plot& operator=(const Plot&) = delete;

  // Takes copies of the points.
  void own(std::vector<double> xs, std::vector<double> ys) {
    ownedX = std::move(xs);
    ownedY = std::move(ys);
    x = ownedX;
    y = ownedY;
    xSpan.reset();
    ySpan.reset();
  }
};

// A graph cursor: a free position, or attached to one point of a plot.
struct Cursor {
  double x = 0;
  double y = 0;
  int plot = 0; // 0 = not attached
  int pointIndex = -1;
};

// Where the program last put a cursor on purpose (a search result), kept while the user drags
// the cursor so that it can be put back. `placed` false: the program looked and placed nothing.
struct CursorMark {
  bool placed = false;
  Cursor at;
};

// The graph part of the panel model: four titled axes, plots with integer handles (0 = none,
// never reused within a graph), and numbered cursors.
class GraphModel {
public:
  GraphModel(std::array<AxisState, 4> axes, std::vector<Cursor> cursors);

  const AxisState& axis(Axis which) const { return axes_[static_cast<int>(which)]; }
  void setAxisTitle(Axis which, std::string title) {
    axes_[static_cast<int>(which)].title = std::move(title);
  }
  void setAxisScaling(Axis which, bool autoscale, AxisRange stored);
  void setAutoscale(Axis which, bool autoscale);
  // The range the axis shows: the stored range in manual mode; in autoscale mode the span of the
  // finite data on that axis, or the stored range when there is none.
  AxisRange range(Axis which) const;
  // The range drawn: range(), except that a manual top axis follows a zoom of the bottom axis,
  // showing the part of its range that the bottom axis shows of the data.
  AxisRange shownRange(Axis which) const;

  int addPlot(Plot plot); // returns the new handle
  bool deletePlot(int handle);
  void deleteAllPlots();
  const Plot* plot(int handle) const;
  Plot* plot(int handle);
  const std::vector<Plot>& plots() const { return plots_; }

  int cursorCount() const { return static_cast<int>(cursors_.size()); }
  // Cursors are numbered from 1. Out-of-range numbers throw std::out_of_range.
  const Cursor& cursor(int number) const;
  void setCursor(int number, double x, double y);
  // Attaches the cursor to point `index` of the plot; false (cursor unchanged) when the plot or
  // the point does not exist.
  bool attachCursor(int number, int plotHandle, int index);
  const std::optional<CursorMark>& cursorMark(int number) const;
  void setCursorMark(int number, std::optional<CursorMark> mark);

  bool redrawSuspended() const { return suspended_; }
  void setRedrawSuspended(bool suspended) { suspended_ = suspended; }

private:
  Cursor& cursorAt(int number);
  AxisRange dataSpan(Axis which) const;
  std::array<AxisState, 4> axes_;
  std::vector<Plot> plots_;
  std::vector<Cursor> cursors_;
  std::vector<std::optional<CursorMark>> marks_;
  int nextHandle_ = 1;
  bool suspended_ = false;
};

} // namespace quelt::panel
