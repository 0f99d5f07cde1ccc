/*
 * Draws one target's standard curve beside a text of its figures. Each show empties the plot,
 * looks up the target's curve in the summary and writes the figures; if a line was fitted, it adds
 * the standards, the other wells at their estimates, and the line with its band. The quantity axis
 * is logarithmic, so values that are not above zero are kept out of the range. No reference to the
 * summary is held afterwards, so a changed plate needs another show.
 */
#include "panel/qt/standard_curve_view.h"

#include <qcustomplot.h>

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace quelt::panel::qt {

namespace {

constexpr int kLinePoints = 100;
const QColor kBand(70, 130, 200);
const QColor kLine(20, 60, 140);
const QColor kUnknown(200, 30, 30);

// Four significant digits, so 12345.6 reads 1.235e+04; an absent, infinite or NaN value reads "-".
QString number(std::optional<double> value) {
  return value && std::isfinite(*value) ? QString::number(*value, 'g', 4) : QStringLiteral("-");
}

QString lodText(const plate::StandardCurve& curve) {
  switch (curve.lod.rule) {
  case plate::LodRule::Logistic:
    return number(curve.lod.quantity) + QObject::tr(" (LOD95, logistic fit)");
  case plate::LodRule::OneHit:
    return number(curve.lod.quantity) + QObject::tr(" (LOD95, one-hit fit)");
  // Here the quantity is an upper bound and not a fitted estimate, so the text says "below".
  case plate::LodRule::BelowLowestFull:
    return QObject::tr("below %1, the lowest level fully detected").arg(number(curve.lod.quantity));
  case plate::LodRule::None:
    break;
  }
  return QObject::tr("none");
}

QString figuresOf(const plate::StandardCurve& curve) {
  if (!curve.line)
    return QObject::tr("%1: no standard curve (it needs three detected standard wells on two "
                       "levels)")
        .arg(QString::fromStdString(curve.target));
  const plate::LineFit& line = *curve.line;
  // The efficiency is a fraction, so 0.95 is shown as 95.0 %. It and the range may be absent, and
  // each then has its own text below.
  const auto efficiency = plate::efficiencyOf(curve);
  const auto range = plate::calibratedRange(curve);
  const QString unit = curve.unit.empty() ? QString() : " " + QString::fromStdString(curve.unit);
  QStringList lines;
  lines << QString::fromStdString(curve.target)
        << QObject::tr("Slope %1, intercept %2").arg(number(line.slope), number(line.intercept))
        << QObject::tr("Efficiency %1")
               .arg(efficiency ? QString::number(*efficiency * 100.0, 'f', 1) + " %"
                               : QObject::tr("none on a time axis"))
        << QObject::tr("R\u00b2 %1").arg(QString::number(line.rSquared, 'f', 4))
        << QObject::tr("%1 wells on %2 levels")
               .arg(static_cast<qulonglong>(line.n))
               .arg(plate::fittedLevelCount(curve))
        << QObject::tr("Range %1")
               .arg(range ? number(range->low) + QObject::tr(" to ") + number(range->high) + unit
                          : QStringLiteral("-"))
        << QObject::tr("LOD %1").arg(lodText(curve))
        << QObject::tr("LOQ %1").arg(number(curve.loq));
  return lines.join(QLatin1Char('\n'));
}

QCPGraph* scatter(QCustomPlot& plot, const QString& name, QCPScatterStyle::ScatterShape shape,
                  const QColor& colour) {
  QCPGraph* graph = plot.addGraph();
  graph->setName(name);
  graph->setLineStyle(QCPGraph::lsNone);
  graph->setScatterStyle(QCPScatterStyle(shape, colour, colour, 6));
  return graph;
}

// Both ends must be above zero, and high above low, for the ratio and the logarithms to work and
// the quantities to rise.
void addBand(QCustomPlot& plot, const plate::LineFit& line, double low, double high) {
  QVector<double> x, lower, upper, centre;
  for (int i = 0; i < kLinePoints; ++i) {
    // Equal ratios between neighbours give even steps on the logarithmic axis. From 1 to 10000,
    // point 33 of 0 to 99 lies at 10000^(33/99), about 21.5. Dividing by kLinePoints - 1 puts the
    // last point on high itself.
    const double q = low * std::pow(high / low, static_cast<double>(i) / (kLinePoints - 1));
    const plate::Range band = plate::predictionBand(line, std::log10(q));
    x << q;
    lower << band.low;
    upper << band.high;
    // The line is fitted against log10 of the quantity: slope -3.3 and intercept 38 give 31.4 at a
    // quantity of 100.
    centre << line.slope * std::log10(q) + line.intercept;
  }
  QCPGraph* lo = plot.addGraph();
  lo->setName(QObject::tr("95 % prediction band"));
  lo->setPen(QPen(kBand, 0.8));
  lo->setData(x, lower, true);
  QCPGraph* hi = plot.addGraph();
  hi->setPen(QPen(kBand, 0.8));
  hi->setData(x, upper, true);
  // The lower edge already carries the band's name, so the pair has one legend entry.
  hi->removeFromLegend();
  QColor fill = kBand;
  // The band is added after the points and painted over them; the low alpha lets them show
  // through.
  fill.setAlpha(50);
  hi->setBrush(fill);
  // The fill then runs between the two edges and not down to the axis's zero line, so the lower
  // graph has to exist first.
  hi->setChannelFillGraph(lo);
  QCPGraph* fitted = plot.addGraph();
  fitted->setName(QObject::tr("Standard curve"));
  fitted->setPen(QPen(kLine, 1.4));
  fitted->setData(x, centre, true);
}

} // namespace

StandardCurveView::StandardCurveView(QWidget* parent)
    : QWidget(parent), plot_(new QCustomPlot), figures_(new QLabel) {
  setObjectName(QStringLiteral("StandardCurveView"));
  plot_->setObjectName(QStringLiteral("StandardCurvePlot"));
  plot_->setToolTip(tr("TTP against quantity: standards as points (hollow: a level left out of "
                       "the fit), the fitted line with its 95 % band, other wells at their "
                       "estimate with its 95 % interval"));
  plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  plot_->xAxis->setScaleType(QCPAxis::stLogarithmic);
  plot_->xAxis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
  plot_->xAxis->setNumberFormat(QStringLiteral("eb"));
  // Precision 0 leaves the ticks as plain powers of ten, 1000 as a 10 with a raised 3.
  plot_->xAxis->setNumberPrecision(0);
  plot_->legend->setVisible(true);
  QFont small = plot_->legend->font();
  small.setPointSizeF(small.pointSizeF() * 0.8);
  plot_->legend->setFont(small);
  figures_->setObjectName(QStringLiteral("StandardCurveFigures"));
  figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  figures_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  figures_->setWordWrap(true);
  figures_->setMinimumWidth(150);
  figures_->setToolTip(tr("The standard curve's figures, as the plate report gives them"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(plot_, 1);
  layout->addWidget(figures_);
}

QString StandardCurveView::figuresText() const {
  return figures_->text();
}

void StandardCurveView::show(const plate::PlateSummary& s, const std::string& target) {
  // This deletes the graphs and error bars of the last call, so no pointer to them may be kept
  // between calls.
  plot_->clearPlottables();
  const auto curve =
      std::find_if(s.curves.begin(), s.curves.end(),
                   [&](const plate::StandardCurve& c) { return c.target == target; });
  if (curve == s.curves.end()) {
    figures_->setText(
        tr("%1: no standard wells with a quantity").arg(QString::fromStdString(target)));
    // The plot was only emptied in memory; without a replot the previous target's curve would stay
    // on screen.
    plot_->replot();
    return;
  }
  figures_->setText(figuresOf(*curve));
  // The check for levels also guards front() and back() below.
  if (!curve->line || curve->levels.empty()) {
    plot_->replot();
    return;
  }
  // The ends are taken as lowest and highest, so the levels must come in rising order of quantity.
  // Both limits widen below to take in the other wells.
  double low = curve->levels.front().quantity, high = curve->levels.back().quantity;
  QCPGraph* fitted = scatter(*plot_, tr("Standards"), QCPScatterStyle::ssDisc, Qt::black);
  QCPGraph* left = scatter(*plot_, tr("Standards left out"), QCPScatterStyle::ssCircle, Qt::black);
  QCPGraph* others =
      scatter(*plot_, tr("Other wells at their estimate"), QCPScatterStyle::ssDiamond, kUnknown);
  // A level holds indices into s.wells. A standard without a TTP has no point, and inFit selects
  // the filled or the hollow marker.
  for (const plate::StandardLevel& level : curve->levels)
    for (const std::size_t i : level.wells)
      if (s.wells[i].ttp) (level.inFit ? fitted : left)->addData(level.quantity, *s.wells[i].ttp);
  // The graph keeps its points sorted by quantity: the intervals go in the same order.
  struct Unknown {
    double estimate, ttp, low, high;
  };
  std::vector<Unknown> unknowns;
  for (std::size_t i = 0; i < s.wells.size(); ++i) {
    const plate::WellResult& w = s.wells[i];
    // The figures run parallel to the wells: one index serves both.
    const auto& estimate = s.figures[i].estimate;
    // Written as !(value > 0), the last test also turns away NaN, which value <= 0 would let
    // through.
    if (w.target != target || w.type == plate::SampleType::Std || !w.ttp || !estimate ||
        w.excluded || !(estimate->value > 0))
      continue;
    // Without an interval both ends are the estimate itself, which gives error bars of zero
    // length.
    const plate::Range interval =
        estimate->interval.value_or(plate::Range{estimate->value, estimate->value});
    unknowns.push_back({estimate->value, *w.ttp, interval.low, interval.high});
    // A lower end at or below zero has no place on the logarithmic axis, so low stands in for it:
    // with low 10, estimate 5 and lower end -1, the new low is 5.
    low = std::min({low, estimate->value, interval.low > 0 ? interval.low : low});
    high = std::max({high, estimate->value, interval.high});
  }
  std::sort(unknowns.begin(), unknowns.end(),
            [](const Unknown& a, const Unknown& b) { return a.estimate < b.estimate; });
  QVector<double> minus, plus;
  for (const Unknown& u : unknowns) {
    others->addData(u.estimate, u.ttp);
    // Error bars take lengths, not positions: an estimate of 50 with an interval of 40 to 65 gives
    // 10 and 15.
    minus << u.estimate - u.low;
    plus << u.high - u.estimate;
  }
  auto* bars = new QCPErrorBars(plot_->xAxis, plot_->yAxis);
  bars->removeFromLegend();
  bars->setErrorType(QCPErrorBars::etKeyError);
  bars->setPen(QPen(kUnknown, 1));
  // The bars take their positions from this graph, matching its points by index, so minus and plus
  // need one entry for each point.
  bars->setDataPlottable(others);
  bars->setData(minus, plus);
  // The factor of 3 gives some room on each side: 10 to 1000 is drawn from about 3.3 to 3000. It
  // also keeps high above low when there is a single quantity. The axis range below uses the same
  // ends, so the line crosses the whole plot.
  addBand(*plot_, *curve->line, low / 3.0, high * 3.0);
  plot_->xAxis->setLabel(tr("Quantity") + (curve->unit.empty()
                                               ? QString()
                                               : " (" + QString::fromStdString(curve->unit) + ")"));
  plot_->yAxis->setLabel(curve->ttpUnit == plate::TtpUnit::Cycle ? tr("TTP (cycles)")
                                                                 : tr("TTP (min)"));
  for (QCPGraph* graph : {fitted, left, others})
    if (graph->dataCount() == 0) graph->removeFromLegend();
  plot_->xAxis->setRange(low / 3.0, high * 3.0);
  plot_->yAxis->rescale();
  const QCPRange y = plot_->yAxis->range();
  // A margin of 5 % at each end keeps points off the frame: 20 to 40 becomes 19 to 41.
  plot_->yAxis->setRange(y.lower - 0.05 * y.size(), y.upper + 0.05 * y.size());
  // The legend goes to the left corner that the line leaves free: the bottom one for a falling
  // line, the top one otherwise.
  plot_->axisRect()->insetLayout()->setInsetAlignment(
      0, Qt::AlignLeft | (curve->line->slope < 0 ? Qt::AlignBottom : Qt::AlignTop));
  plot_->replot();
}

} // namespace quelt::panel::qt
