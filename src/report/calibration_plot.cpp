/*
 * Draws a calibration into a QCustomPlot and connects that drawing to the window's calibration
 * page. fillCurrentCalibrationPlot gathers the calibration and estimate from the panel and passes
 * them to fillCalibrationPlot, which does the drawing for any caller. There the concentration span
 * is settled first, because the curve samples, the open ends of the estimate's bar and the x axis
 * all use it. The axes are styled last, since the y range is taken from the data already added.
 */
#include "report/calibration_plot.h"

#include "panel/main_panel.h"
#include "panel/qt/calibration_page.h"
#include "panel/qt/main_window.h"
#include "panel/toolkit.h"
#include "quant/calibration_statistics.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace quelt::report {

namespace {

namespace MP = panel::MainPanel;

constexpr int kLinePoints = 200;

// Concentrations from low to high, evenly spaced on the logarithmic axis.
QVector<double> logSpaced(double low, double high) {
  QVector<double> values;
  // Equal steps in the logarithm are equal factors in concentration: from 1 to 1000 each value is
  // exp(6.908 / 199), about 1.035 times the one before. Both ends must be above zero.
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

// Zero, negative, infinite and undefined values have no place on a logarithmic axis.
bool onLogAxis(double value) {
  return std::isfinite(value) && value > 0;
}

// The concentrations the plot spans: the calibration points and the estimate with the bounded
// sides of its interval, with a little room on both sides.
QCPRange concentrationSpan(const quant::CalibrationStatistics& s,
                           const std::optional<analysis::ConcentrationRecord>& estimate) {
  double low = s.range.low;
  double high = s.range.high;
  if (estimate) {
    std::vector<double> shown{estimate->value};
    if (estimate->interval)
      shown.insert(shown.end(), {estimate->interval->low, estimate->interval->high});
    // An interval side that is unbounded or not positive is skipped here, so it cannot stretch the
    // span to infinity or down to zero.
    for (double c : shown)
      if (onLogAxis(c)) {
        low = std::min(low, c);
        high = std::max(high, c);
      }
  }
  // The room is a factor, not a distance, so it looks equal on both sides: points from 3 to 1000
  // span 1 to 3000.
  return {low / 3.0, high * 3.0};
}

void addBand(QCustomPlot& plot, const quant::CalibrationStatistics& s,
             const quant::CalibrationLine& line, const QVector<double>& x) {
  QVector<double> lower, upper, centre;
  for (double c : x) {
    const quant::RatioBand band = quant::predictionBand(s, line, c);
    lower.append(band.low);
    upper.append(band.high);
    centre.append(quant::ratioOf(line, c));
  }
  const QColor bandColor(70, 130, 200);
  QCPGraph* low = addGraph(plot, QStringLiteral("95 % prediction band"), QPen(bandColor, 0.8));
  // `true` tells the plot that the keys are already sorted, which holds because logSpaced returns
  // them ascending.
  low->setData(x, lower, true);
  QCPGraph* high = addGraph(plot, QString(), QPen(bandColor, 0.8));
  high->setData(x, upper, true);
  // The two edges form one band, so only the lower one keeps a legend entry.
  high->removeFromLegend();
  QColor fill = bandColor;
  fill.setAlpha(50);
  high->setBrush(fill);
  // Limits the brush to the area between the two edges; without it the fill would run down to the
  // zero line.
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

// The mark at (concentration, ratio) and the interval's bar; an unbounded side to the edge.
void addEstimate(QCustomPlot& plot, const analysis::ConcentrationRecord& estimate, double ratio,
                 QCPRange span) {
  const QColor red(200, 30, 30);
  QCPGraph* graph = addGraph(plot, QStringLiteral("This run"), QPen(red));
  graph->setLineStyle(QCPGraph::lsNone);
  graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDiamond, red, red, 9));
  graph->addData(estimate.value, ratio);
  // Both ends start at the plot's edges and move inward only for a usable bound. With no interval
  // at all the bar therefore crosses the whole plot.
  double low = span.lower;
  double high = span.upper;
  if (estimate.interval) {
    if (onLogAxis(estimate.interval->low)) low = estimate.interval->low;
    if (std::isfinite(estimate.interval->high)) high = estimate.interval->high;
  }
  // The constructor registers the bars with the axes' plot, which owns and deletes them.
  auto* bars = new QCPErrorBars(plot.xAxis, plot.yAxis);
  bars->setName(QStringLiteral("95 % interval"));
  bars->removeFromLegend();
  bars->setErrorType(QCPErrorBars::etKeyError);
  bars->setPen(QPen(red, 1.2));
  bars->setDataPlottable(graph);
  // Error bars take distances from the point, not positions: an estimate of 100 with the interval
  // 40 to 260 passes 60 and 160.
  bars->setData(QVector<double>{estimate.value - low}, QVector<double>{high - estimate.value});
}

void styleCalibrationAxes(QCustomPlot& plot, QCPRange concentrations) {
  plot.xAxis->setScaleType(QCPAxis::stLogarithmic);
  plot.xAxis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
  plot.xAxis->setNumberFormat(QStringLiteral("eb"));
  plot.xAxis->setNumberPrecision(0);
  plot.xAxis->setLabel(QStringLiteral("Concentration"));
  plot.yAxis->setLabel(QStringLiteral("TTP ratio"));
  plot.xAxis->setRange(concentrations);
  // Fits the y axis to the data, so the graphs must have been added before. The margin below is 5
  // % of that height: 0.4 to 2.4 becomes 0.3 to 2.5.
  plot.yAxis->rescale();
  const QCPRange y = plot.yAxis->range();
  plot.yAxis->setRange(y.lower - 0.05 * y.size(), y.upper + 0.05 * y.size());
  plot.legend->setVisible(true);
  plot.axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
}

} // namespace

bool fillCalibrationPlot(QCustomPlot& plot, const quant::CurrentCalibration& calibration,
                         const std::optional<analysis::ConcentrationRecord>& estimate,
                         std::optional<double> ratio) {
  if (!calibration.statistics) return false;
  const quant::CalibrationStatistics& s = *calibration.statistics;
  // An estimate that cannot be drawn is also kept out of the span, so it does not widen the axis
  // for a mark that is not there.
  const bool withEstimate =
      estimate && ratio && std::isfinite(*ratio) && onLogAxis(estimate->value);
  const QCPRange span = concentrationSpan(s, withEstimate ? estimate : std::nullopt);
  addBand(plot, s, calibration.line, logSpaced(span.lower, span.upper));
  addPoints(plot, calibration.points);
  if (withEstimate) addEstimate(plot, *estimate, *ratio, span);
  styleCalibrationAxes(plot, span);
  return true;
}

bool fillCurrentCalibrationPlot(QCustomPlot& plot) {
  if (!panel::panelExists(panel::mainpanel)) return false;
  const quant::CurrentCalibration calibration = quant::currentCalibration();
  std::optional<double> ratio;
  std::optional<analysis::ConcentrationRecord> estimate;
  // The estimate is worked out again from the ratio box, not read from the readout; the readout
  // only decides whether there is one.
  if (!panel::isCleared(panel::mainpanel, MP::Concentration)) {
    ratio = panel::getDouble(panel::mainpanel, MP::TTPratio);
    estimate = analysis::concentrationFor(*ratio, calibration);
  }
  return fillCalibrationPlot(plot, calibration, estimate, ratio);
}

void addCalibrationPlot(MainWindow& window) {
  // Hands over the function itself; nothing is drawn at this point.
  window.calibrationPage().setFiller(&fillCurrentCalibrationPlot);
}

} // namespace quelt::report
