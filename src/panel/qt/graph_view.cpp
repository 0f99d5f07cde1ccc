#include "panel/qt/graph_view.h"

#include "panel/main_panel.h"
#include "panel/qt/display_colors.h"
#include "panel/qt/qt_convert.h"

#include <QResizeEvent>
#include <QRubberBand>

#include <algorithm>

#include <cmath>

namespace quelt::panel::qt {

namespace {

const QColor kBackground = kGraphBackground;
const QColor kFrame(40, 40, 40);
const QColor kInk(220, 220, 220);
const QColor kGrid(60, 60, 60);

struct CursorLook {
  QColor color;
  Qt::PenStyle style;
};

// The measuring cursor reads on the dark graph; the TTP cursors take their channel's colour
// (lightened so that blue shows on black); the level cursor is dashed.
CursorLook cursorLook(int graph, int number) {
  if (graph == panel::MainPanel::ProcessedDataGraph) {
    if (number == 1) return {QColor(80, 150, 255), Qt::SolidLine};
    if (number == 2) return {QColor(255, 80, 80), Qt::SolidLine};
    return {QColor(255, 170, 0), Qt::DashLine};
  }
  return {QColor(240, 240, 240), Qt::SolidLine};
}

// Titles and tick labels in the interface's own type size: they must read like the rest.
void styleAxis(QCPAxis* axis, const QString& title, const QFont& font) {
  axis->setVisible(true);
  axis->setTickLabels(true);
  axis->setLabel(title);
  axis->setLabelFont(font);
  axis->setTickLabelFont(font);
  axis->setLabelColor(kInk);
  axis->setTickLabelColor(kInk);
  axis->setBasePen(QPen(kInk));
  axis->setTickPen(QPen(kInk));
  axis->setSubTickPen(QPen(kInk));
  axis->grid()->setPen(QPen(kGrid, 1, Qt::DotLine));
  axis->grid()->setZeroLinePen(QPen(kGrid));
}

// QCustomPlot shows nothing for an empty or reversed range: give it a small span.
QCPRange drawableRange(panel::AxisRange r) {
  if (!std::isfinite(r.min) || !std::isfinite(r.max)) return {0, 1};
  if (r.max < r.min) std::swap(r.min, r.max);
  if (r.max - r.min <= std::abs(r.max) * 1e-12 || r.max == r.min) {
    const double pad = r.min == 0 ? 1 : std::abs(r.min) * 0.01;
    return {r.min - pad, r.max + pad};
  }
  return {r.min, r.max};
}

} // namespace

GraphView::GraphView(const panel::Control& control, EventSink& sink, QWidget* parent)
    : QCustomPlot(parent), id_(control.id), sink_(sink), plots_(*this) {
  setObjectName(toQString(control.constant));
  setBackground(kBackground);
  setPlottingHints(QCP::phCacheLabels | QCP::phFastPolylines);
  // Curves of thousands of samples are drawn without antialiasing: a third less drawing time at
  // no visible cost on the dark background; cursors and text stay smooth.
  setNotAntialiasedElements(QCP::aePlottables);
  setAutoAddPlottableToLegend(false);
  setMinimumSize(240, 180);
  setContextMenuPolicy(Qt::DefaultContextMenu);

  auto* title =
      new QCPTextElement(this, toQString(control.label), QFont(font().family(), -1, QFont::Bold));
  title->setTextColor(kInk);
  plotLayout()->insertRow(0);
  plotLayout()->addElement(0, 0, title);

  // The legend sits in its own row under the graph, filling columns first, so that many curves
  // do not cover the data.
  axisRect()->insetLayout()->take(legend);
  legend->setVisible(false);
  legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
  legend->setWrap(4);
  legend->setBrush(kFrame);
  legend->setBorderPen(QPen(kGrid));
  legend->setTextColor(kInk);
  legend->setIconSize(18, 8);
  legend->setFont(font());
  legend->setMargins(QMargins(4, 2, 4, 2));

  styleAxes(*control.graph);
  addLayer(QStringLiteral("cursors"), layer(QStringLiteral("main")), QCustomPlot::limAbove);
  cursorLayer_ = layer(QStringLiteral("cursors"));
  cursorLayer_->setMode(QCPLayer::lmBuffered);
  band_ = new QRubberBand(QRubberBand::Rectangle, this);
  sync(control);
}

void GraphView::styleForPaper(QSize size) {
  const QColor ink(20, 20, 20);
  const QColor grid(200, 200, 200);
  QFont print(QStringLiteral("DejaVu Sans"));
  print.setPointSizeF(7);
  setFont(print);
  setBackground(Qt::white);
  axisRect()->setBackground(Qt::white);
  for (QCPAxis* axis : {xAxis, yAxis, xAxis2, yAxis2}) {
    axis->setLabelFont(print);
    axis->setTickLabelFont(print);
    axis->setLabelColor(ink);
    axis->setTickLabelColor(ink);
    axis->setBasePen(QPen(ink));
    axis->setTickPen(QPen(ink));
    axis->setSubTickPen(QPen(ink));
    axis->grid()->setPen(QPen(grid, 0, Qt::DotLine));
    axis->grid()->setZeroLinePen(QPen(grid));
  }
  if (auto* title = qobject_cast<QCPTextElement*>(plotLayout()->element(0, 0))) {
    title->setTextColor(ink);
    title->setFont(QFont(print.family(), 8, QFont::Bold));
  }
  legend->setBrush(Qt::white);
  legend->setBorderPen(QPen(grid));
  legend->setTextColor(ink);
  legend->setFont(print);
  fitToSize(size);
}

GraphView::~GraphView() {
  cursors_.clear();
}

// As many legend columns and ticks as the graph has room for: names and tick labels never run
// into each other on a small window.
void GraphView::fitToSize(QSize size) {
  const int legendColumn = fontMetrics().horizontalAdvance(QStringLiteral("Chan NA OL")) + 40;
  legend->setWrap(std::clamp(size.width() / legendColumn, 1, 4));
  const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("00000")) * 2;
  const int labelHeight = fontMetrics().height() * 3;
  for (QCPAxis* axis : {xAxis, xAxis2})
    axis->ticker()->setTickCount(std::clamp(size.width() / labelWidth, 2, 8));
  for (QCPAxis* axis : {yAxis, yAxis2})
    axis->ticker()->setTickCount(std::clamp(size.height() / labelHeight, 2, 8));
}

void GraphView::resizeEvent(QResizeEvent* event) {
  fitToSize(event->size());
  QCustomPlot::resizeEvent(event);
}

void GraphView::styleAxes(const panel::GraphModel& graph) {
  axisRect()->setBackground(kBackground);
  styleAxis(xAxis, toQString(graph.axis(panel::Axis::Bottom).title), font());
  styleAxis(yAxis, toQString(graph.axis(panel::Axis::Left).title), font());
  styleAxis(yAxis2, toQString(graph.axis(panel::Axis::Right).title), font());
  styleAxis(xAxis2, toQString(graph.axis(panel::Axis::Top).title), font());
  yAxis2->grid()->setVisible(false);
  xAxis2->grid()->setVisible(false);
}

void GraphView::sync(const panel::Control& control) {
  const panel::GraphModel& graph = *control.graph;
  const bool plotsChanged = plots_.sync(graph.plots());
  if (plotsChanged) placeLegend();
  const bool axesChanged = syncAxes(graph);
  const bool cursorsChanged = syncCursors(graph);
  if (plotsChanged || axesChanged)
    replot();
  else if (cursorsChanged)
    cursorLayer_->replot();
}

bool GraphView::syncAxes(const panel::GraphModel& graph) {
  bool changed = false;
  const std::pair<panel::Axis, QCPAxis*> axes[] = {{panel::Axis::Bottom, xAxis},
                                                   {panel::Axis::Left, yAxis},
                                                   {panel::Axis::Right, yAxis2},
                                                   {panel::Axis::Top, xAxis2}};
  for (const auto& [which, axis] : axes) {
    // The title says what the data shown are and where their zero is: it follows the stage.
    const QString title = toQString(graph.axis(which).title);
    if (axis->label() != title) {
      axis->setLabel(title);
      changed = true;
    }
    // An axis without a title has nothing to show (no temperature axis without temperatures).
    if (axis->visible() == title.isEmpty()) {
      axis->setVisible(!title.isEmpty());
      changed = true;
    }
    const QCPRange range = drawableRange(graph.shownRange(which));
    if (axis->range() == range) continue;
    axis->setRange(range);
    changed = true;
  }
  return changed;
}

bool GraphView::syncCursors(const panel::GraphModel& graph) {
  bool changed = false;
  while (static_cast<int>(cursors_.size()) < graph.cursorCount()) {
    const CursorLook look = cursorLook(id_, static_cast<int>(cursors_.size()) + 1);
    cursors_.push_back(std::make_unique<Crosshair>(*this, cursorLayer_, look.color, look.style));
    changed = true;
  }
  for (int number = 1; number <= graph.cursorCount(); ++number) {
    const panel::Cursor& c = graph.cursor(number);
    changed = cursors_[static_cast<std::size_t>(number - 1)]->moveTo(c.x, c.y) || changed;
  }
  return changed;
}

// An empty legend would hold the graph to its own tiny width: it is in the layout only while it
// has entries.
void GraphView::placeLegend() {
  const bool wanted = legend->itemCount() > 0;
  if (wanted == legend->visible()) return;
  legend->setVisible(wanted);
  if (wanted) {
    plotLayout()->addElement(2, 0, legend);
    plotLayout()->setRowStretchFactor(2, 0.001);
  } else {
    plotLayout()->take(legend);
  }
}

QPoint GraphView::cursorPixel(int number) const {
  if (number < 1 || number > static_cast<int>(cursors_.size())) return {};
  return cursors_[static_cast<std::size_t>(number - 1)]->pixel().toPoint();
}

} // namespace quelt::panel::qt
