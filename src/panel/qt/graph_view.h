#pragma once

#include "panel/qt/control_view.h"
#include "panel/qt/crosshair.h"
#include "panel/qt/event_sink.h"
#include "panel/qt/plot_cache.h"

#include <qcustomplot.h>

#include <memory>
#include <optional>
#include <vector>

class QRubberBand;

namespace quelt::panel::qt {

// The QCustomPlot adapter of one graph control: the model's plots as QCustomPlot plottables,
// its four titled axes with the model's ranges, its cursors as crosshairs. The user drags a
// cursor (value-changed while dragging, commit on release), zooms with a rubber band or the
// wheel (manual axis ranges, zoom event), double-clicks to return to autoscale, and right-clicks
// to save the graph as an image or copy it.
class GraphView : public QCustomPlot, public ControlView {
  Q_OBJECT
public:
  GraphView(const panel::Control& control, EventSink& sink, QWidget* parent = nullptr);
  ~GraphView() override;

  QWidget* widget() override { return this; }
  void sync(const panel::Control& control) override;

  // Where cursor `number` (from 1) is drawn, in widget pixels.
  QPoint cursorPixel(int number) const;
  std::size_t plottableCountInCache() const { return plots_.size(); }
  // Dark ink on white paper in a print type size, legend and ticks fitted to a page area of
  // `size` points: for a report, whose pages are white.
  void styleForPaper(QSize size);
  // The two commands of the context menu.
  void saveImage();
  void copyImage();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  struct Drag {
    int cursor = 0;
    Crosshair::Part part = Crosshair::Part::None;
  };

  void styleAxes(const panel::GraphModel& graph);
  void fitToSize(QSize size);
  void placeLegend();
  bool syncAxes(const panel::GraphModel& graph);
  bool syncCursors(const panel::GraphModel& graph);
  std::optional<Drag> cursorAt(QPointF pos) const;
  void dragTo(QPointF pos);
  void zoomToPixels(QRect rect);
  void zoomAround(QPointF pos, double factor);
  void setManualRange(int axis, QCPRange range);

  int id_;
  EventSink& sink_;
  PlotCache plots_;
  QCPLayer* cursorLayer_ = nullptr;
  std::vector<std::unique_ptr<Crosshair>> cursors_;
  std::optional<Drag> drag_;
  std::optional<QPoint> bandOrigin_;
  QRubberBand* band_ = nullptr;
};

} // namespace quelt::panel::qt
