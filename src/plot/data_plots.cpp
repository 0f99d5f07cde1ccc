#include "plot/data_plots.h"

#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "plot/graph_cursors.h"
#include "plot/plot_layers.h"
#include "plot/range_limit.h"
#include "session/crop_stage.h"
#include "session/data_store.h"
#include "session/rdml_loader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace quelt::plot {

namespace {

namespace MP = panel::MainPanel;
using data::kCapacity;
using panel::Axis;
using session::ChannelBlock;

constexpr std::array<std::string_view, data::kSeries> kSeriesNames{
    "Chan A", "Chan B", "Chan NA", "Chan NB", "Temp A", "Temp B", "Temp NA", "Temp NB"};
constexpr std::array<int, 2> kGraphs{MP::RawDataGraph, MP::ProcessedDataGraph};
constexpr int kOverlayMode = 1;

PlotSelection readSelection() {
  const int p = panel::mainpanel;
  return PlotSelection{panel::getInt(p, MP::PlotLeft), panel::getInt(p, MP::FilterComparison) != 0,
                       panel::getInt(p, MP::PlotRight), panel::getInt(p, MP::DecimComparison) != 0};
}

int sampleCount(const ChannelBlock& block) {
  return std::clamp(block.count, 0, kCapacity);
}

// A number as the unsigned 16-bit field it is kept in: whole part, modulo 65,536.
int asUInt16(double value) {
  if (!std::isfinite(value)) return 0;
  double wrapped = std::fmod(std::trunc(value), 65536.0);
  if (wrapped < 0) wrapped += 65536.0;
  return static_cast<int>(wrapped);
}

// The first run sample of a cropped channel: its "Start Sample" in the cropping table, one-based.
int croppedStart(int series, int count) {
  const double startSample =
      panel::cellValue(panel::mainpanel, MP::CroppingTable, session::CropColumn::Start,
                       series % data::kChannels + 1);
  const int s0 = asUInt16(startSample - 1);
  return s0 < count ? s0 : std::max(count - 1, 0);
}

// Cropped samples at the run times they were cut from, so they lie over the filtered curves.
std::span<const double> croppedRunTime(int series, int count) {
  const int s0 = croppedStart(series, count);
  const double minutesPerSample = session::intTime / 60;
  auto& row =
      session::workingStorage.shiftedTime[static_cast<std::size_t>(series % data::kChannels)];
  for (int i = 0; i < count; ++i)
    row[static_cast<std::size_t>(i)] = (i + s0) * minutesPerSample;
  return std::span<const double>(row).first(static_cast<std::size_t>(count));
}

void growSampleAxis(int graph, int count) {
  const double shown = panel::axisRange(panel::mainpanel, graph, Axis::Top).max;
  panel::setAxisManual(panel::mainpanel, graph, Axis::Top, 1.0,
                       std::max(shown, static_cast<double>(count)));
}

bool isNegativeControl(int series) {
  return series % 4 >= 2;
}
bool isTemperature(int series) {
  return series >= 4;
}

void drawSeries(const Layer& layer, int series, std::span<const double> x) {
  const int p = panel::mainpanel;
  ChannelBlock& block = *layer.block;
  const auto n = x.size();
  const panel::CurveStyle style{PlotColor(layer.overlay ? kOverlayMode : 0, series), layer.overlay,
                                isNegativeControl(series)};
  // The blocks and the shifted time rows live in the data store: the plot views them, and a
  // redraw copies nothing.
  const int handle =
      panel::plotXYView(p, layer.graph, x, std::as_const(block).series(series).first(n), style);
  block.plotHandles[static_cast<std::size_t>(series)] = handle;
  if (isTemperature(series)) panel::setPlotRightAxis(p, layer.graph, handle, true);
  panel::setPlotLegend(p, layer.graph, handle, kSeriesNames[static_cast<std::size_t>(series)]);
  if (layer.overlay) {
    const std::string name = panel::plotLegend(p, layer.graph, handle);
    panel::setPlotLegend(p, layer.graph, handle, name + " OL");
  }
}

void drawLayer(const Layer& layer, bool overFilteredRun) {
  const ChannelBlock& block = *layer.block;
  if (block.valid == 0) return;
  const int count = sampleCount(block);
  for (int series = 0; series < data::kSeries; ++series) {
    if (session::hasData[static_cast<std::size_t>(series)] == 0) continue;
    const std::span<const double> x = overFilteredRun
                                          ? croppedRunTime(series, count)
                                          : block.time().first(static_cast<std::size_t>(count));
    growSampleAxis(layer.graph, count);
    drawSeries(layer, series, x);
  }
}

// The TTP search window as a cyan frame, kept inside what the processed graph shows.
void drawSearchWindow() {
  const int p = panel::mainpanel;
  const double normTime = panel::getDouble(p, MP::NormTime);
  const double posTime = panel::getDouble(p, MP::PosTime);
  const panel::AxisRange x = panel::axisRange(p, MP::ProcessedDataGraph, Axis::Bottom);
  const panel::AxisRange y = panel::axisRange(p, MP::ProcessedDataGraph, Axis::Left);
  const int handle = panel::plotRectangle(p, MP::ProcessedDataGraph, limit(normTime, x.min, x.max),
                                          y.min, limit(posTime, x.min, x.max), y.max,
                                          panel::Color::Cyan, panel::Color::Transparent);
  panel::setPlotLegend(p, MP::ProcessedDataGraph, handle, "Search");
}

bool hasTemperature() {
  for (int series = data::kChannels; series < data::kSeries; ++series)
    if (session::hasData[static_cast<std::size_t>(series)] != 0) return true;
  return false;
}

// What each axis shows and where its time starts. Raw and filtered curves are on the run's clock;
// Crop cuts each channel at its own start sample, and the cropped and processed curves (and the
// TTPs read off them) count from there. An RDML reaction read at a minute per cycle shows cycles.
void titleAxes(const PlotSelection& selection) {
  const int p = panel::mainpanel;
  constexpr double kSecondsPerMinute = 60;
  const bool cycles = session::loadedReaction && session::timeBase == kSecondsPerMinute;
  const std::string onRunClock =
      cycles ? "Cycle (from the run's start)" : "Time (minutes from the run's start)";
  const std::string fromCrop = cycles ? "Cycle (from each channel's crop start)"
                                      : "Time (minutes from each channel's crop start)";
  const bool rawOnRunClock = selection.plotLeft == 0 || selection.filterOverlay;
  panel::setAxisTitle(p, MP::RawDataGraph, Axis::Bottom, rawOnRunClock ? onRunClock : fromCrop);
  panel::setAxisTitle(p, MP::ProcessedDataGraph, Axis::Bottom, fromCrop);
  constexpr int kDifferential = 1, kNormalized = 2, kRelative = 3;
  const bool slopes = selection.plotRight == kDifferential;
  std::string values = "Fluorescence Counts";
  if (slopes) values = "Fluorescence Counts per second";
  if (selection.plotRight == kNormalized) values = "Normalized value";
  if (selection.plotRight == kRelative) values = "Relative value";
  panel::setAxisTitle(p, MP::ProcessedDataGraph, Axis::Left, values);
  // Without temperature readings there is no temperature axis to show.
  const bool temperature = hasTemperature();
  panel::setAxisTitle(p, MP::RawDataGraph, Axis::Right, temperature ? "Temperature (°C)" : "");
  panel::setAxisTitle(p, MP::ProcessedDataGraph, Axis::Right,
                      !temperature ? ""
                      : slopes     ? "Temperature change (°C per second)"
                                   : "Temperature (°C)");
}

} // namespace

int PlotData(int, int, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  const int p = panel::mainpanel;
  for (int graph : kGraphs) {
    panel::setRedrawSuspended(p, graph, true);
    panel::deleteGraphPlot(p, graph, -1);
    panel::setAxisManual(p, graph, Axis::Top, 1.0, 10.0);
  }
  const PlotSelection selection = readSelection();
  titleAxes(selection);
  const std::array<bool, kLayers> drawn = layersDrawn(selection);
  constexpr int kFiltered = 1, kCropped = 2;
  for (int layer = 0; layer < kLayers; ++layer) {
    if (!drawn[static_cast<std::size_t>(layer)]) continue;
    drawLayer(plotLayers()[static_cast<std::size_t>(layer)], layer == kCropped && drawn[kFiltered]);
  }
  for (int graph : kGraphs) {
    panel::setRedrawSuspended(p, graph, false);
    // A graph left without data keeps no zoom: the next data it shows are seen whole.
    if (panel::graph(p, graph).plots().empty())
      for (Axis axis : {Axis::Bottom, Axis::Left, Axis::Right})
        panel::setAxisAutoscale(p, graph, axis);
  }
  drawSearchWindow();
  RawDataGraph(0, 0, panel::Event::Commit, nullptr, 0, 0);
  ProcessedDataGraph(0, 0, panel::Event::Commit, nullptr, 0, 0);
  return 0;
}

int PlotColor(int mode, int series) {
  namespace C = panel::Color;
  const bool overlay = mode == kOverlayMode;
  switch (series) {
  case 0:
  case 2:
    return overlay ? C::Navy : C::Blue;
  case 1:
  case 3:
    return overlay ? C::Maroon : C::Red;
  case 4:
  case 6:
    return overlay ? C::DarkGreen : C::Green;
  case 5:
  case 7:
    return overlay ? C::Olive : C::Yellow;
  default:
    return C::White;
  }
}

} // namespace quelt::plot
