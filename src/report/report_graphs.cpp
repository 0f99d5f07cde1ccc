/*
 * Paints graph widgets into rectangles of a report page. For each graph a widget is built, filled,
 * drawn through one shared routine and dropped again, without being shown.
 */
#include "report/report_graphs.h"

#include "panel/qt/event_sink.h"
#include "panel/qt/graph_view.h"
#include "panel/toolkit.h"
#include "report/calibration_plot.h"

#include <qcustomplot.h>

namespace quelt::report {

namespace {

// The report's graphs take no input: nothing a user does reaches them.
class NoInput final : public panel::qt::EventSink {
public:
  int panelHandle() const override { return 0; }
  bool syncing() const override { return true; }
  void userEvent(int, int, int, int) override {}
  void valueEdited(int, int, int) override {}
  void userMenu(int) override {}
};

// toPainter is given only a size, so the painter is moved to the rectangle's corner first and
// restored afterwards to keep the shift out of later drawing. Fractions are cut off: a width of
// 200.7 becomes 200.
void render(QCustomPlot& plot, QCPPainter& painter, const QRectF& area) {
  painter.save();
  painter.translate(area.topLeft());
  plot.toPainter(&painter, static_cast<int>(area.width()), static_cast<int>(area.height()));
  painter.restore();
}

} // namespace

void drawPanelGraph(QCPPainter& painter, int control, const QRectF& area) {
  // Declared before the view that receives it, so it is destroyed after the view.
  NoInput noInput;
  panel::qt::GraphView view(panel::panel(panel::mainpanel).control(control), noInput);
  view.styleForPaper(area.size().toSize());
  render(view, painter, area);
}

void drawCalibrationPlot(QCPPainter& painter, const analysis::ResultRecord& record,
                         const QRectF& area) {
  QCustomPlot plot;
  if (fillCalibrationPlot(plot, record.calibration, record.concentration, record.ratio))
    render(plot, painter, area);
}

} // namespace quelt::report
