/*
 * Draws a report's graphs into rectangles of a page, without opening a window. One entry point
 * renders a main panel graph from its control's present state, the other builds the calibration
 * plot from a stored record. For the latter the concentration span comes first, because it sets
 * both where the curves are sampled and the x axis; the axes are styled last, because the y range
 * is taken from the data already added. Each plot lives only for the call that draws it.
 */
#include "ui/qt/report_graphs.h"

#include "quant/calibration_statistics.h"
#include "ui/qt/event_sink.h"
#include "ui/qt/graph_view.h"
#include "ui/toolkit.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace quelt::gui {

namespace {

// The report's graphs take no input: nothing a user does reaches them.
class NoInput final : public EventSink {
public:
  int panelHandle() const override { return 0; }
  // Claiming a sync at all times silences views that ask before they send an event, as
  // TableView::cellEdited does.
  bool syncing() const override { return true; }
  void userEvent(int, int, int, int) override {}
  void valueEdited(int, int, int) override {}
  void userMenu(int) override {}
};

// The plot draws from the painter's origin, so the origin moves to the area's corner and is put
// back for whatever is drawn next. Sizes lose their fraction: a width of 320.7 draws as 320.
void render(QCustomPlot& plot, QCPPainter& painter, const QRectF& area) {
  painter.save();
  painter.translate(area.topLeft());
  plot.toPainter(&painter, static_cast<int>(area.width()), static_cast<int>(area.height()));
  painter.restore();
}

constexpr int kLinePoints = 200;

// Concentrations from low to high, evenly spaced on the logarithmic axis.
QVector<double> logSpaced(double low, double high) {
  QVector<double> values;
  // 200 points have 199 gaps, so the last point lands on high. From 1 to 1000 the step is about
  // 0.0347, and each value is some 1.035 times the one before. Both ends must be above zero.
  const double step = std::log(high / low) / (kLinePoints - 1);
  for (int i = 0; i < kLinePoints; ++i)
    values.append(low * std::exp(step * i));
  return values;
}

QCPGraph* addGraph(QCustomPlot& plot, const QString& name, const QPen& pen) {
  QCPGraph* graph = plot.addGraph();
  graph->setName(name);
  graph->setPen(pen);
  return graph;
}

// The concentrations the plot spans: the calibration points and the estimate's interval, with a
// little room on both sides.
QCPRange concentrationSpan(const quant::CalibrationStatistics& s,
                           const app::ConcentrationRecord* estimate) {
  double low = s.range.low;
  double high = s.range.high;
  if (estimate != nullptr) {
    // Without an interval the value stands for both ends, so only the point itself can widen the
    // span.
    const auto interval =
        estimate->interval.value_or(quant::ConcentrationRange{estimate->value, estimate->value});
    low = std::min({low, estimate->value, interval.low});
    high = std::max({high, estimate->value, interval.high});
  }
  // Equal factors give equal room on a logarithmic axis: 3 to 300 becomes 1 to 900. Dividing also
  // keeps the low end above zero.
  return {low / 3.0, high * 3.0};
}

void addBand(QCustomPlot& plot, const quant::CalibrationStatistics& s,
             const quant::CalibrationLine& line, const QVector<double>& x) {
  QVector<double> lower, upper, centre;
  for (double c : x) {
    const quant::RatioBand band = quant::predictionBand(s, line, c);
    lower.append(band.low);
    upper.append(band.high);
    // The line is linear in the natural logarithm of the concentration, so it is straight on the
    // logarithmic axis.
    centre.append(line.gain * std::log(c) + line.offset);
  }
  const QColor bandColor(70, 130, 200);
  QCPGraph* low = addGraph(plot, QStringLiteral("95 % prediction band"), QPen(bandColor, 0.8));
  // The flag says that x is already sorted; logSpaced() gives it in rising order.
  low->setData(x, lower, true);
  // The upper edge carries the fill down to the lower one, so the lower graph must exist first.
  // Only the lower edge stays in the legend, which names the band once.
  QCPGraph* high = addGraph(plot, QString(), QPen(bandColor, 0.8));
  high->setData(x, upper, true);
  high->removeFromLegend();
  QColor fill = bandColor;
  fill.setAlpha(50);
  high->setBrush(fill);
  high->setChannelFillGraph(low);
  addGraph(plot, QStringLiteral("Fitted line"), QPen(QColor(20, 60, 140), 1.4))
      ->setData(x, centre, true);
}

void addPoints(QCustomPlot& plot, const quant::CalibrationPoints& points) {
  QCPGraph* graph = addGraph(plot, QStringLiteral("Calibration points"), QPen(Qt::black));
  graph->setLineStyle(QCPGraph::lsNone);
  graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, Qt::black, Qt::black, 6));
  for (std::size_t i = 0; i < points.n; ++i)
    graph->addData(points.x[i], points.y[i]);
}

void addEstimate(QCustomPlot& plot, const app::ConcentrationRecord& estimate, double ratio) {
  const QColor red(200, 30, 30);
  QCPGraph* graph = addGraph(plot, QStringLiteral("This run"), QPen(red));
  graph->setLineStyle(QCPGraph::lsNone);
  graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDiamond, red, red, 9));
  graph->addData(estimate.value, ratio);
  if (!estimate.interval) return;
  auto* bars = new QCPErrorBars(plot.xAxis, plot.yAxis);
  bars->removeFromLegend();
  bars->setErrorType(QCPErrorBars::etKeyError);
  bars->setPen(QPen(red, 1.2));
  bars->setDataPlottable(graph);
  // Error bars take distances from the point, not end values: 10 with an interval of 8 to 13 gives
  // 2 and 3.
  bars->setData(QVector<double>{estimate.value - estimate.interval->low},
                QVector<double>{estimate.interval->high - estimate.value});
}

void styleCalibrationAxes(QCustomPlot& plot, QCPRange concentrations) {
  plot.xAxis->setScaleType(QCPAxis::stLogarithmic);
  plot.xAxis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
  plot.xAxis->setNumberFormat(QStringLiteral("eb"));
  plot.xAxis->setNumberPrecision(0);
  plot.xAxis->setLabel(QStringLiteral("Concentration"));
  plot.yAxis->setLabel(QStringLiteral("TTP ratio"));
  plot.xAxis->setRange(concentrations);
  plot.yAxis->rescale();
  const QCPRange y = plot.yAxis->range();
  // Adds a twentieth of the height at each end: 0.2 to 1.2 becomes 0.15 to 1.25.
  plot.yAxis->setRange(y.lower - 0.05 * y.size(), y.upper + 0.05 * y.size());
  plot.legend->setVisible(true);
  plot.axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
}

} // namespace

void drawPanelGraph(QCPPainter& painter, int control, const QRectF& area) {
  // The view keeps using the sink, so the sink is declared first and destroyed last.
  NoInput noInput;
  GraphView view(ui::panel(ui::mainpanel).control(control), noInput);
  render(view, painter, area);
}

void drawCalibrationPlot(QCPPainter& painter, const app::ResultRecord& record, const QRectF& area) {
  const quant::CurrentCalibration& calibration = record.calibration;
  if (!calibration.statistics) return;
  const quant::CalibrationStatistics& s = *calibration.statistics;
  const app::ConcentrationRecord* estimate =
      record.concentration ? &*record.concentration : nullptr;

  QCustomPlot plot;
  const QCPRange span = concentrationSpan(s, estimate);
  addBand(plot, s, calibration.line, logSpaced(span.lower, span.upper));
  addPoints(plot, calibration.points);
  // An estimate without a ratio has no height to be drawn at, though it has already widened the
  // span.
  if (estimate != nullptr && record.ratio) addEstimate(plot, *estimate, *record.ratio);
  styleCalibrationAxes(plot, span);
  render(plot, painter, area);
}

} // namespace quelt::gui
