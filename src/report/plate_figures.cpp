/*
 * Paints two figures of a plate summary into a given area of a painter: the plate map of one
 * target and the standard curve plot. The map is drawn directly with painter calls, on a grid
 * sized to the wells in use. The curve is built in a temporary QCustomPlot, where the wells go in
 * first because their estimates can widen the quantity range that the line and its band are then
 * sampled over. Both figures read a well and its computed figures by the same index, so `wells`
 * and `figures` must run in parallel. Each restores the painter state it changed.
 */
#include "report/plate_figures.h"

#include <qcustomplot.h>

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quelt::report {

namespace {

constexpr int kLinePoints = 100;
const QColor kPositive(40, 150, 70);
const QColor kNegative(235, 235, 235);
const QColor kInvalid(230, 150, 40);
const QColor kOutlier(200, 30, 30);
const QColor kEmpty(250, 250, 250);
const QColor kGrid(170, 170, 170);

struct Grid {
  int rows = 0;
  int columns = 0;
};

// Row (0 = A) and column (0 = 1) of a well name as wellName spells it.
std::optional<std::pair<int, int>> positionOf(const std::string& well) {
  const std::optional<std::string> name = plate::wellName(well);
  if (!name) return std::nullopt;
  // The code relies on one row letter followed by a number: B7 gives row 1, column 6.
  return std::pair{(*name)[0] - 'A', std::stoi(name->substr(1)) - 1};
}

Grid gridFor(const plate::PlateSummary& summary) {
  int rows = 0, columns = 0;
  for (const plate::WellResult& w : summary.wells)
    if (const auto at = positionOf(w.well)) {
      rows = std::max(rows, at->first + 1);
      columns = std::max(columns, at->second + 1);
    }
  // Tried from small to large, so the first that fits is the smallest: a plate whose last well is
  // H12 needs 8 rows and takes 8 by 12. A summary without readable well names gets 6 by 8.
  for (const Grid g : {Grid{6, 8}, Grid{8, 12}, Grid{16, 24}})
    if (rows <= g.rows && columns <= g.columns) return g;
  // Larger than the largest listed grid: use just the rows and columns that occur.
  return {std::max(rows, 1), std::max(columns, 1)};
}

QColor callColour(quant::Call call) {
  switch (call) {
  case quant::Call::Positive:
    return kPositive;
  case quant::Call::Negative:
    return kNegative;
  case quant::Call::Invalid:
    break;
  }
  // Reached for Invalid and for a value outside the enumeration alike.
  return kInvalid;
}

QString qtext(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void drawWell(QPainter& painter, const QRectF& cell, const plate::WellResult& well, bool outlier) {
  const QRectF disc = cell.adjusted(1.5, 1.5, -1.5, -1.5);
  // The outline tells outliers and the fill tells the call, so one disc can show both.
  painter.setPen(QPen(outlier ? kOutlier : kGrid, outlier ? 1.6 : 0.6));
  painter.setBrush(callColour(well.call));
  painter.drawEllipse(disc);
  // White text on the green of a positive well, black on the lighter fills.
  painter.setPen(well.call == quant::Call::Positive ? Qt::white : Qt::black);
  painter.drawText(disc, Qt::AlignCenter, qtext(plate::sampleTypeCode(well.type)));
  if (well.excluded) {
    painter.setPen(QPen(Qt::black, 0.8));
    // The cross joins the corners of the disc's bounding square, so its ends stick out beyond the
    // circle and stay visible on any fill.
    painter.drawLine(disc.topLeft(), disc.bottomRight());
    painter.drawLine(disc.topRight(), disc.bottomLeft());
  }
}

void drawLegend(QPainter& painter, const QRectF& area) {
  const std::pair<QColor, QString> items[] = {{kPositive, QStringLiteral("positive")},
                                              {kNegative, QStringLiteral("negative")},
                                              {kInvalid, QStringLiteral("invalid")}};
  double x = area.left();
  for (const auto& [colour, label] : items) {
    painter.setPen(QPen(kGrid, 0.6));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(x, area.top() + 2, 8, 8));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(x + 11, area.top(), 60, 12), Qt::AlignLeft | Qt::AlignVCenter, label);
    // Fixed pitch per entry: the three calls start at 0, 70 and 140 from the left edge, the
    // outlier ring at 210.
    x += 70;
  }
  // The outlier mark is an outline only; without this the ring would keep the fill of the last
  // call.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kOutlier, 1.6));
  painter.drawEllipse(QRectF(x, area.top() + 2, 8, 8));
  painter.setPen(Qt::black);
  painter.drawText(QRectF(x + 11, area.top(), 200, 12), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("outlier;  crossed out: excluded"));
}

QVector<double> logSpaced(double low, double high) {
  QVector<double> values;
  // The first value is `low` and the last is `high`; both must be above zero for the logarithm.
  const double step = std::log(high / low) / (kLinePoints - 1);
  for (int i = 0; i < kLinePoints; ++i)
    values.append(low * std::exp(step * i));
  return values;
}

QCPGraph* scatter(QCustomPlot& plot, const QString& name, QCPScatterStyle::ScatterShape shape,
                  const QColor& colour, bool filled) {
  QCPGraph* graph = plot.addGraph();
  graph->setName(name);
  graph->setLineStyle(QCPGraph::lsNone);
  // An unfilled shape gets a white inside rather than none, so lines behind it do not show
  // through.
  graph->setScatterStyle(QCPScatterStyle(shape, colour, filled ? colour : QColor(Qt::white),
                                         shape == QCPScatterStyle::ssDiamond ? 8 : 6));
  return graph;
}

void addBandAndLine(QCustomPlot& plot, const plate::LineFit& line, const QVector<double>& x) {
  QVector<double> lower, upper, centre;
  for (double q : x) {
    // The fit works on log10 of the quantity while the graph keeps the quantity itself as key.
    // With slope -3.3 and intercept 38, a quantity of 1000 gives 38 - 3.3 * 3 = 28.1.
    const plate::Range band = plate::predictionBand(line, std::log10(q));
    lower.append(band.low);
    upper.append(band.high);
    centre.append(line.slope * std::log10(q) + line.intercept);
  }
  const QColor bandColour(70, 130, 200);
  QCPGraph* low = plot.addGraph();
  low->setName(QStringLiteral("95 % prediction band (one well)"));
  low->setPen(QPen(bandColour, 0.8));
  // `true` promises ascending keys, which logSpaced delivers.
  low->setData(x, lower, true);
  QCPGraph* high = plot.addGraph();
  high->setPen(QPen(bandColour, 0.8));
  high->setData(x, upper, true);
  high->removeFromLegend();
  QColor fill = bandColour;
  fill.setAlpha(50);
  high->setBrush(fill);
  // Fills between the two band edges instead of down to the zero line.
  high->setChannelFillGraph(low);
  QCPGraph* fitted = plot.addGraph();
  fitted->setName(QStringLiteral("Standard curve"));
  fitted->setPen(QPen(QColor(20, 60, 140), 1.4));
  fitted->setData(x, centre, true);
}

// `low` and `high` are read and widened: they enter as the range of the standards and leave
// covering the plotted estimates too.
void addWells(QCustomPlot& plot, const plate::PlateSummary& s, const plate::StandardCurve& curve,
              double& low, double& high) {
  QCPGraph* fitted =
      scatter(plot, QStringLiteral("Standards"), QCPScatterStyle::ssDisc, Qt::black, true);
  QCPGraph* left = scatter(plot, QStringLiteral("Standards left out"), QCPScatterStyle::ssCircle,
                           Qt::black, false);
  QCPGraph* others = scatter(plot, QStringLiteral("Other wells at their estimate"),
                             QCPScatterStyle::ssDiamond, QColor(200, 30, 30), true);
  for (const plate::StandardLevel& level : curve.levels)
    for (std::size_t i : level.wells)
      if (s.wells[i].ttp) (level.inFit ? fitted : left)->addData(level.quantity, *s.wells[i].ttp);
  for (std::size_t i = 0; i < s.wells.size(); ++i) {
    const plate::WellResult& w = s.wells[i];
    const auto& estimate = s.figures[i].estimate;
    // Standards are skipped because the loop above has drawn them. The estimate must be above zero
    // to have a place on the logarithmic axis.
    if (w.target != curve.target || w.type == plate::SampleType::Std || !w.ttp || !estimate ||
        w.excluded || !(estimate->value > 0))
      continue;
    others->addData(estimate->value, *w.ttp);
    low = std::min(low, estimate->value);
    high = std::max(high, estimate->value);
  }
  // A group with no points would otherwise leave a name in the legend with nothing to match it.
  for (QCPGraph* graph : {fitted, left, others})
    if (graph->dataCount() == 0) graph->removeFromLegend();
}

} // namespace

void drawPlateMap(QCPPainter& painter, const plate::PlateSummary& summary,
                  const std::string& target, const QRectF& area) {
  const Grid grid = gridFor(summary);
  const double labels = 14;
  // Wells are square, so the tighter direction sets the size. The 16 reserves the legend strip, a
  // gap of 4 and a height of 12. An area of 400 by 300 with 8 by 12 wells gives the smaller of 386
  // / 12 = 32.2 and 270 / 8 = 33.75.
  const double size =
      std::min((area.width() - labels) / grid.columns, (area.height() - labels - 16) / grid.rows);
  painter.save();
  QFont font(QStringLiteral("DejaVu Sans"));
  // Text follows the well size within 4 to 7 points: 32.2 * 0.28 is 9.0 and is cut to 7.
  font.setPointSizeF(std::clamp(size * 0.28, 4.0, 7.0));
  painter.setFont(font);
  const QPointF origin(area.left() + labels, area.top() + labels);
  painter.setPen(Qt::black);
  for (int c = 0; c < grid.columns; ++c)
    painter.drawText(QRectF(origin.x() + c * size, area.top(), size, labels), Qt::AlignCenter,
                     QString::number(c + 1));
  for (int r = 0; r < grid.rows; ++r)
    painter.drawText(QRectF(area.left(), origin.y() + r * size, labels, size), Qt::AlignCenter,
                     QString(QChar('A' + r)));
  // Empty places come first, so that the wells drawn afterwards paint over them.
  for (int r = 0; r < grid.rows; ++r)
    for (int c = 0; c < grid.columns; ++c) {
      painter.setPen(QPen(kGrid, 0.4));
      painter.setBrush(kEmpty);
      painter.drawEllipse(
          QRectF(origin.x() + c * size, origin.y() + r * size, size, size).adjusted(3, 3, -3, -3));
    }
  for (std::size_t i = 0; i < summary.wells.size(); ++i) {
    const plate::WellResult& w = summary.wells[i];
    const auto at = positionOf(w.well);
    // Wells of other targets are passed over, so a place used only by them looks empty on this
    // map.
    if (w.target != target || !at) continue;
    drawWell(painter,
             QRectF(origin.x() + at->second * size, origin.y() + at->first * size, size, size), w,
             summary.figures[i].outlier);
  }
  drawLegend(painter, QRectF(origin.x(), origin.y() + grid.rows * size + 4, area.width(), 12));
  painter.restore();
}

void drawStandardCurvePlot(QCPPainter& painter, const plate::PlateSummary& summary,
                           const plate::StandardCurve& curve, const QRectF& area) {
  if (!curve.line || curve.levels.empty()) return;
  QCustomPlot plot;
  // Takes the levels to be in ascending order of quantity: the first is the low end, the last the
  // high end.
  double low = curve.levels.front().quantity;
  double high = curve.levels.back().quantity;
  // Must come before the band and line, which need the range as widened here.
  addWells(plot, summary, curve, low, high);
  addBandAndLine(plot, *curve.line, logSpaced(low / 3.0, high * 3.0));
  plot.xAxis->setScaleType(QCPAxis::stLogarithmic);
  plot.xAxis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
  plot.xAxis->setNumberFormat(QStringLiteral("eb"));
  plot.xAxis->setNumberPrecision(0);
  plot.xAxis->setLabel(
      QStringLiteral("Quantity") +
      (curve.unit.empty() ? QString() : " (" + QString::fromStdString(curve.unit) + ")"));
  plot.yAxis->setLabel(curve.ttpUnit == plate::TtpUnit::Cycle ? QStringLiteral("TTP (cycles)")
                                                              : QStringLiteral("TTP (min)"));
  plot.xAxis->setRange(low / 3.0, high * 3.0);
  // Fits the y axis to all graphs, hence after they are filled; a margin of 5 % of the height
  // follows on both sides.
  plot.yAxis->rescale();
  const QCPRange y = plot.yAxis->range();
  plot.yAxis->setRange(y.lower - 0.05 * y.size(), y.upper + 0.05 * y.size());
  plot.legend->setVisible(true);
  // The legend where the line leaves room: below it for a falling line, above a rising one.
  plot.axisRect()->insetLayout()->setInsetAlignment(
      0, Qt::AlignLeft | (curve.line->slope < 0 ? Qt::AlignBottom : Qt::AlignTop));
  painter.save();
  // toPainter draws from the painter's origin, so the origin is moved to the area's corner first.
  painter.translate(area.topLeft());
  plot.toPainter(&painter, static_cast<int>(area.width()), static_cast<int>(area.height()));
  painter.restore();
}

} // namespace quelt::report
