// What the user does on a graph with the mouse: drag a cursor, zoom, return to autoscale, take
// the graph as an image.

#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/qt/graph_image.h"
#include "panel/qt/graph_view.h"
#include "panel/qt/qt_convert.h"
#include "panel/toolkit.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QRubberBand>

#include <cmath>

namespace quelt::panel::qt {

namespace {

// How close (in pixels) the mouse must come to a cursor line to take hold of it.
constexpr double kReach = 6.0;
// A rubber band smaller than this is a click, not a zoom.
constexpr int kSmallestBand = 5;

// Expects a number that was itself cast from panel::Axis; nothing checks the range.
panel::Axis modelAxis(int axis) {
  return static_cast<panel::Axis>(axis);
}

} // namespace

// Finds the cursor part nearest to a pixel, or nothing outside the axis rectangle. The number
// returned counts from 1, as the model's cursors do.
std::optional<GraphView::Drag> GraphView::cursorAt(QPointF pos) const {
  if (!axisRect()->rect().contains(pos.toPoint())) return std::nullopt;
  std::optional<Drag> best;
  // Starts above any distance partAt() can report: at most 6 for a line and about 4.2 for a
  // centre.
  double bestDistance = kReach * 2;
  for (std::size_t i = 0; i < cursors_.size(); ++i) {
    double distance = 0;
    const Crosshair::Part part = cursors_[i]->partAt(pos, kReach, &distance);
    // On a tie the cursor with the lower number keeps the hold.
    if (part == Crosshair::Part::None || distance >= bestDistance) continue;
    bestDistance = distance;
    best = Drag{static_cast<int>(i) + 1, part};
  }
  return best;
}

void GraphView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || sink_.syncing()) return;
  // Holding Ctrl skips the cursor search, so a zoom band can start even on top of a cursor.
  const bool bandWanted = event->modifiers().testFlag(Qt::ControlModifier);
  if (!bandWanted) drag_ = cursorAt(event->position());
  if (drag_) {
    setCursor(Qt::ClosedHandCursor);
    // The cursor jumps to the mouse at once, so a press without any movement already reports
    // ValueChanged.
    dragTo(event->position());
    return;
  }
  bandOrigin_ = event->position().toPoint();
  band_->setGeometry(QRect(*bandOrigin_, QSize()));
  band_->show();
}

void GraphView::mouseMoveEvent(QMouseEvent* event) {
  if (drag_) {
    dragTo(event->position());
  } else if (bandOrigin_) {
    // Normalizing lets the band be pulled in any direction from its origin.
    band_->setGeometry(QRect(*bandOrigin_, event->position().toPoint()).normalized());
  } else {
    setCursor(cursorAt(event->position()) ? Qt::OpenHandCursor : Qt::CrossCursor);
  }
}

void GraphView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (drag_) {
    dragTo(event->position());
    // The number is copied and the drag cleared before the event goes out, so the callback runs
    // with no drag in progress. Commit follows the ValueChanged events sent while dragging.
    const int moved = drag_->cursor;
    drag_.reset();
    unsetCursor();
    sink_.userEvent(id_, panel::Event::Commit, moved);
    return;
  }
  if (!bandOrigin_) return;
  const QRect rect = QRect(*bandOrigin_, event->position().toPoint()).normalized();
  bandOrigin_.reset();
  band_->hide();
  // Both sides must be long enough. QRect counts both end pixels, so a pull right and down from
  // 100 to 104 is 5 wide and still zooms.
  if (rect.width() >= kSmallestBand && rect.height() >= kSmallestBand) zoomToPixels(rect);
}

void GraphView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || sink_.syncing()) return;
  // Qt delivers a normal press and release before the double click. Clearing both states here
  // makes the release that follows it do nothing.
  drag_.reset();
  bandOrigin_.reset();
  band_->hide();
  const int p = sink_.panelHandle();
  for (panel::Axis axis : {panel::Axis::Bottom, panel::Axis::Left, panel::Axis::Right})
    panel::setAxisAutoscale(p, id_, axis);
  sink_.userEvent(id_, panel::Event::Zoom);
}

void GraphView::wheelEvent(QWheelEvent* event) {
  // An ordinary wheel notch is 120 units. One notch forward scales the ranges by 0.85, one back by
  // 1 / 0.85, about 1.18, so the two cancel out. Purely horizontal scrolling gives 0 and is
  // ignored.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0 || sink_.syncing()) return;
  zoomAround(event->position(), std::pow(0.85, steps));
  event->accept();
}

// The cursor follows the mouse; a line taken alone moves in its own direction only.
void GraphView::dragTo(QPointF pos) {
  // Callers make sure drag_ is set; it is read below without a check.
  if (sink_.syncing()) return;
  const QRect area = axisRect()->rect();
  // Clamping to the axis rectangle keeps the cursor within the visible ranges when the mouse
  // leaves the graph.
  const double px = std::clamp(pos.x(), double(area.left()), double(area.right()));
  const double py = std::clamp(pos.y(), double(area.top()), double(area.bottom()));
  const int p = sink_.panelHandle();
  // The coordinate that is not dragged is taken from the model and written back unchanged: holding
  // the vertical line changes x and keeps y.
  const panel::Cursor now = panel::graphCursor(p, id_, drag_->cursor);
  double x = now.x;
  double y = now.y;
  if (drag_->part != Crosshair::Part::Horizontal) x = xAxis->pixelToCoord(px);
  if (drag_->part != Crosshair::Part::Vertical) y = yAxis->pixelToCoord(py);
  panel::setGraphCursor(p, id_, drag_->cursor, x, y);
  sink_.userEvent(id_, panel::Event::ValueChanged, drag_->cursor);
}

// Right-click: the graph as an image, to a file or to the clipboard.
void GraphView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* save = menu.addAction(tr("Save Image..."));
  save->setToolTip(tr("Save the graph as a PNG, SVG or PDF file"));
  QAction* copy = menu.addAction(tr("Copy Image"));
  copy->setToolTip(tr("Put the graph on the clipboard as a picture"));
  // A menu closed without a choice returns null, which matches neither action.
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == save) saveImage();
  if (chosen == copy) copyImage();
}

void GraphView::saveImage() {
  const auto path = panel::dialogs().saveFile("Save Graph Image", "*.png;*.svg;*.pdf");
  // No path means nothing was chosen, so this ends without a message.
  if (!path) return;
  const QString written =
      saveGraphImage(*this, QFile::decodeName(QByteArray::fromStdString(*path)));
  if (written.isEmpty()) {
    panel::messagePopup("Error", "Could not save the graph image", *path);
    return;
  }
  // Shows the path actually written, which may have gained ".png" since the dialog.
  panel::dialogs().status("Saved the graph image to " + toStdString(written));
}

void GraphView::copyImage() {
  copyGraphImage(*this);
  panel::dialogs().status("Copied the graph image to the clipboard");
}

// Writes the range to the model only. The axes on screen change when a sync copies it back, so
// callers send a Zoom event once their ranges are set.
void GraphView::setManualRange(int axis, QCPRange range) {
  panel::setAxisManual(sink_.panelHandle(), id_, modelAxis(axis), range.lower, range.upper);
}

void GraphView::zoomToPixels(QRect rect) {
  // Pixel rows grow downwards while values usually grow upwards, so the two ends are sorted to
  // give lower before upper.
  auto span = [](QCPAxis* axis, double a, double b) {
    return QCPRange(std::min(axis->pixelToCoord(a), axis->pixelToCoord(b)),
                    std::max(axis->pixelToCoord(a), axis->pixelToCoord(b)));
  };
  setManualRange(int(panel::Axis::Bottom), span(xAxis, rect.left(), rect.right()));
  setManualRange(int(panel::Axis::Left), span(yAxis, rect.bottom(), rect.top()));
  setManualRange(int(panel::Axis::Right), span(yAxis2, rect.bottom(), rect.top()));
  sink_.userEvent(id_, panel::Event::Zoom);
}

// Scales each range about the value under the mouse, which therefore stays in place. With range 0
// to 10, the mouse at 4 and factor 0.85, the ends become 4 - 4 * 0.85 = 0.6 and 4 + 6 * 0.85 =
// 9.1. The top axis is left as it is.
void GraphView::zoomAround(QPointF pos, double factor) {
  auto scaled = [&](QCPAxis* axis, double pixel) {
    const double centre = axis->pixelToCoord(pixel);
    const QCPRange r = axis->range();
    return QCPRange(centre + (r.lower - centre) * factor, centre + (r.upper - centre) * factor);
  };
  setManualRange(int(panel::Axis::Bottom), scaled(xAxis, pos.x()));
  setManualRange(int(panel::Axis::Left), scaled(yAxis, pos.y()));
  setManualRange(int(panel::Axis::Right), scaled(yAxis2, pos.y()));
  // One event covers all three axes, so the callback finds them already changed together.
  sink_.userEvent(id_, panel::Event::Zoom);
}

} // namespace quelt::panel::qt
