// One full redraw of both graphs in the window, drawn offscreen: the model's plots copied into
// QCustomPlot and both graphs replotted. At capacity: eight layers of eight series of 32,000
// samples, shared between the graphs as the data plots share them (layers 0-2 on the raw graph,
// 3-7 on the processed graph).

#include "app/startup.h"
#include "panel/dialogs.h"
#include "panel/main_panel.h"
#include "panel/qt/graph_view.h"
#include "panel/qt/main_window.h"
#include "panel/toolkit.h"

#include "qt_bench_main.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace quelt;
namespace MP = panel::MainPanel;

constexpr int kLayers = 8;
constexpr int kSeries = 8;
constexpr int kCapacity = 32000;

struct Series {
  std::vector<double> time;
  std::vector<std::vector<double>> values;
};

// Amplification-like curves and temperature ramps, with a few gaps as a failed channel leaves.
Series makeSeries(int samples) {
  Series s;
  s.time.resize(static_cast<std::size_t>(samples));
  s.values.assign(kSeries, std::vector<double>(static_cast<std::size_t>(samples)));
  for (int i = 0; i < samples; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double t = i * 0.5 / 60;
    s.time[k] = t;
    for (int series = 0; series < kSeries; ++series) {
      const double shift = 20 + 5 * series;
      s.values[static_cast<std::size_t>(series)][k] =
          series < 4 ? 1000 + 500000 / (1 + std::exp(-(t - shift) / 2)) + 300 * std::sin(i * 0.7)
                     : 25 + 40 * (1 - std::exp(-t / 3));
    }
  }
  if (samples > 100) s.values[2][50] = std::numeric_limits<double>::quiet_NaN();
  return s;
}

void plotLayers(const Series& s) {
  const int p = panel::mainpanel;
  for (int graph : {MP::RawDataGraph, MP::ProcessedDataGraph})
    panel::deleteGraphPlot(p, graph, -1);
  for (int layer = 0; layer < kLayers; ++layer) {
    const int graph = layer < 3 ? MP::RawDataGraph : MP::ProcessedDataGraph;
    const bool overlay = layer == 1 || layer == 3;
    for (int series = 0; series < kSeries; ++series) {
      const int handle =
          panel::plotXYView(p, graph, s.time, s.values[static_cast<std::size_t>(series)],
                            {0x0000FF, overlay, series % 4 >= 2});
      if (series >= 4) panel::setPlotRightAxis(p, graph, handle, true);
      panel::setPlotLegend(p, graph, handle, overlay ? "Chan A OL" : "Chan A");
    }
  }
}

class Window {
public:
  Window() {
    app::startUp(std::make_shared<panel::ScriptedDialogs>());
    window = std::make_unique<panel::qt::MainWindow>(panel::mainpanel, panel::waitpanel);
    window->show();
    QApplication::processEvents();
  }
  ~Window() {
    window.reset();
    app::shutDown();
  }
  std::unique_ptr<panel::qt::MainWindow> window;
};

// The view's share: plots already in the model, the window brings both graphs up to date.
void BM_SyncAndReplot(benchmark::State& state) {
  const Series s = makeSeries(static_cast<int>(state.range(0))); // outlives the plots viewing it
  Window w;
  for (auto _ : state) {
    state.PauseTiming();
    plotLayers(s);
    state.ResumeTiming();
    w.window->sync();
    QApplication::processEvents();
  }
  state.counters["points"] = kLayers * kSeries * static_cast<double>(state.range(0));
}
BENCHMARK(BM_SyncAndReplot)->Arg(5000)->Arg(kCapacity)->Unit(benchmark::kMillisecond);

// The whole redraw as the user waits for it: the model's plots made, then drawn.
void BM_PlotSyncAndReplot(benchmark::State& state) {
  const Series s = makeSeries(static_cast<int>(state.range(0))); // outlives the plots viewing it
  Window w;
  for (auto _ : state) {
    plotLayers(s);
    w.window->sync();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_PlotSyncAndReplot)->Arg(5000)->Arg(kCapacity)->Unit(benchmark::kMillisecond);

// Dragging a cursor over full graphs: only the cursor layer is drawn again.
void BM_CursorDragStep(benchmark::State& state) {
  const Series s = makeSeries(kCapacity);
  Window w;
  plotLayers(s);
  w.window->sync();
  double x = 10;
  for (auto _ : state) {
    x = x > 200 ? 10 : x + 0.5;
    panel::setGraphCursor(panel::mainpanel, MP::RawDataGraph, 1, x, 250000);
    w.window->sync();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_CursorDragStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return runQtBenchmarks(argc, argv);
}
