/*
 * Draws one of the two run graphs by filling a temporary, never shown QCustomPlot and painting it
 * into a rectangle of the report. The settings choose a list of layers, each a data block borrowed
 * from the analysis, and every series present in a block becomes a curve. Order matters: curves
 * first, then the axis ranges from their data, then the search marks, which are fitted to those
 * ranges.
 */
#include "report/run_graphs.h"

#include "settings/setting.h"

#include <qcustomplot.h>

#include <array>
#include <cmath>

namespace quelt::report {

namespace {

using settings::Setting;

constexpr std::array<const char*, data::kSeries> kSeriesNames{
    "Chan A", "Chan B", "Chan NA", "Chan NB", "Temp A", "Temp B", "Temp NA", "Temp NB"};

// Colours that read on white paper; an overlay in the darker shade of its channel.
QColor seriesColor(int series, bool overlay) {
  static const std::array<QColor, 4> kBase{QColor(0, 70, 200), QColor(200, 30, 30),
                                           QColor(0, 140, 60), QColor(170, 120, 0)};
  static const std::array<QColor, 4> kOverlay{QColor(110, 150, 230), QColor(230, 130, 130),
                                              QColor(110, 190, 140), QColor(210, 180, 90)};
  // Even and odd series differ in colour, and temperatures use the second pair: series 7 gives 1 +
  // 2 = 3. Series 0 and 2 share a colour and are told apart by the dotted pen in addCurve().
  const int shade = (series % 2) + (series >= 4 ? 2 : 0);
  return overlay ? kOverlay[static_cast<std::size_t>(shade)]
                 : kBase[static_cast<std::size_t>(shade)];
}

// The block is not owned, so the analysis must outlive the layer. shiftedTime stays empty unless
// cropped data is drawn over the filtered run.
struct Layer {
  const data::Block* block;
  bool overlay;
  std::vector<double> shiftedTime; // cropped samples at the run times they were cut from
};

void styleAxis(QCPAxis* axis, const QString& title) {
  const QFont font(QStringLiteral("DejaVu Sans"), 8);
  axis->setVisible(true);
  axis->setLabel(title);
  axis->setLabelFont(font);
  axis->setTickLabelFont(font);
  axis->grid()->setPen(QPen(QColor(210, 210, 210), 0, Qt::DotLine));
  axis->ticker()->setTickCount(6);
}

void addCurve(QCustomPlot& plot, const Layer& layer, int series, std::span<const double> time) {
  const auto values = layer.block->seriesRow(series);
  const bool temperature = series >= 4;
  QCPGraph* graph = plot.addGraph(plot.xAxis, temperature ? plot.yAxis2 : plot.yAxis);
  // Only samples that have both a time and a value are drawn.
  const std::size_t n = std::min(time.size(), values.size());
  QVector<double> x(static_cast<qsizetype>(n)), y(static_cast<qsizetype>(n));
  for (std::size_t i = 0; i < n; ++i) {
    x[static_cast<qsizetype>(i)] = time[i];
    // QCustomPlot leaves a gap in the line at a NaN, so infinite values are turned into one too.
    y[static_cast<qsizetype>(i)] = std::isfinite(values[i]) ? values[i] : qQNaN();
  }
  // `true` says the times already ascend, and QCustomPlot then skips sorting them.
  graph->setData(x, y, true);
  QPen pen(seriesColor(series, layer.overlay), layer.overlay ? 1.6 : 1.0);
  if (series % 4 >= 2) pen.setStyle(Qt::DotLine);
  graph->setPen(pen);
  graph->setName(QString::fromLatin1(kSeriesNames[static_cast<std::size_t>(series)]) +
                 (layer.overlay ? QStringLiteral(" OL") : QString()));
}

// The upper graph: the run (raw or cropped, as the top plot shows it) and the filtered overlay.
std::vector<Layer> upperLayers(const analysis::RunAnalysis& a) {
  const settings::SettingValues& v = a.settings.values;
  std::vector<Layer> layers;
  // Layers are drawn in list order: an uncropped run goes under the filtered overlay, a cropped
  // one on top of it.
  const bool cropped = v.integer(Setting::PlotLeft) == 1;
  if (!cropped) layers.push_back({&a.loaded, false, {}});
  if (v.isOn(Setting::FilterComparison)) layers.push_back({&a.filtered, true, {}});
  if (cropped) layers.push_back({&a.cropped, false, {}});
  return layers;
}

// The lower graph: the processed curve the search method works on, over the cropped run when
// the decimated curve is shown with its overlay.
std::vector<Layer> lowerLayers(const analysis::RunAnalysis& a) {
  const settings::SettingValues& v = a.settings.values;
  const int shown = v.integer(Setting::PlotRight);
  std::vector<Layer> layers;
  // Pushed first so that the cropped run lies beneath the decimated curve.
  if (shown == 0 && v.isOn(Setting::DecimComparison)) layers.push_back({&a.cropped, true, {}});
  const std::array<const data::Block*, 4> curves{&a.decimated, &a.differentiated, &a.normalised,
                                                 &a.relative};
  // A setting outside 0 to 3 falls back to the nearest curve, so 5 shows the relative one.
  layers.push_back({curves[static_cast<std::size_t>(std::clamp(shown, 0, 3))], false, {}});
  return layers;
}

// A cropped channel lies over the filtered run from its first sample on.
void shiftCropped(const analysis::RunAnalysis& a, Layer& layer, int series) {
  // The start counts samples from 1, and a temperature series uses the crop of its channel. With a
  // start of 61 and an interval of 2 seconds, first is 60 and the curve begins at 60 * 2 / 60 = 2
  // minutes. A start that is not finite or is below 1 means no shift.
  const double start = a.cropTable[static_cast<std::size_t>(series % 4)].start;
  const int first = std::isfinite(start) && start >= 1 ? static_cast<int>(start) - 1 : 0;
  layer.shiftedTime.resize(static_cast<std::size_t>(layer.block->count()));
  for (std::size_t i = 0; i < layer.shiftedTime.size(); ++i)
    layer.shiftedTime[i] = (static_cast<double>(i) + first) * a.settings.map.interval / 60.0;
}

void addMarks(QCustomPlot& plot, const analysis::RunAnalysis& a) {
  const auto x = plot.xAxis->range();
  // Keeps the frame within the plotted times when the search window reaches beyond the data.
  const auto window = [&](double t) { return std::clamp(t, x.lower, x.upper); };
  // The plot owns the items created on it and deletes them with itself.
  auto* frame = new QCPItemRect(&plot);
  frame->topLeft->setCoords(window(a.search.normTime), plot.yAxis->range().upper);
  frame->bottomRight->setCoords(window(a.search.posTime), plot.yAxis->range().lower);
  frame->setPen(QPen(QColor(0, 150, 170), 1, Qt::DashLine));
  for (std::size_t c = 0; c < a.outcomes.size(); ++c) {
    const QColor color = seriesColor(static_cast<int>(c), false);
    if (const auto& tangent = a.outcomes[c].result.tangent) {
      auto* line = new QCPItemLine(&plot);
      line->start->setCoords(tangent->x1, tangent->y1);
      line->end->setCoords(tangent->x2, tangent->y2);
      line->setPen(QPen(color, 1, Qt::DashDotLine));
    }
    // A channel can have a tangent without a TTP, so only the cursor is skipped here.
    if (!a.outcomes[c].ttp) continue;
    auto* cursor = new QCPItemStraightLine(&plot);
    // Two points with the same time define a vertical line over the full height of the graph;
    // their heights 0 and 1 have no other meaning.
    cursor->point1->setCoords(*a.outcomes[c].ttp, 0);
    cursor->point2->setCoords(*a.outcomes[c].ttp, 1);
    cursor->setPen(QPen(color, 1.2));
  }
}

} // namespace

void drawRunGraph(QCPPainter& painter, const analysis::RunAnalysis& a, bool upper,
                  const QRectF& area) {
  // This is a QWidget even though it is never shown, so a QApplication must exist.
  QCustomPlot plot;
  plot.setBackground(Qt::white);
  styleAxis(plot.xAxis, QStringLiteral("Time (minutes)"));
  styleAxis(plot.yAxis, QStringLiteral("Fluorescence Counts"));
  std::vector<Layer> layers = upper ? upperLayers(a) : lowerLayers(a);
  bool temperatures = false;
  for (Layer& layer : layers) {
    // Cropped data drawn alone keeps its block's own times. Over the filtered run the times are
    // worked out anew for each series, because each channel has its own crop start.
    const bool overFiltered = upper && layer.block == &a.cropped && layers.size() > 1;
    for (int k = 0; k < data::kSeries; ++k) {
      if (!layer.block->has(k)) continue;
      temperatures = temperatures || k >= 4;
      if (overFiltered) shiftCropped(a, layer, k);
      addCurve(plot, layer, k,
               overFiltered ? std::span<const double>(layer.shiftedTime)
                            : std::span<const double>(layer.block->time));
    }
  }
  // The right-hand axis is made visible only when a temperature curve was added.
  if (temperatures) styleAxis(plot.yAxis2, QStringLiteral("Temperature (\u00B0C)"));
  // Must follow the last curve and precede addMarks(), which reads the ranges set here.
  plot.rescaleAxes();
  plot.legend->setVisible(true);
  plot.legend->setFont(QFont(QStringLiteral("DejaVu Sans"), 7));
  if (!upper && a.reached == analysis::Reached::Searched) addMarks(plot, a);
  painter.save();
  // toPainter() draws from the origin, so the origin is moved to the corner of the area and
  // restored afterwards.
  painter.translate(area.topLeft());
  plot.toPainter(&painter, static_cast<int>(area.width()), static_cast<int>(area.height()));
  painter.restore();
}

} // namespace quelt::report
