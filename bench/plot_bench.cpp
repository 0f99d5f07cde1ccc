// One full redraw of both graphs (PlotData) with every series of every block enabled: the top
// graph shows the raw or cropped run with the filtered run over it, the bottom graph the
// decimated run with the cropped run over it, so four layers of eight series are drawn.

#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "plot/data_plots.h"
#include "session/data_store.h"

#include <benchmark/benchmark.h>

#include <cmath>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace {

using namespace quelt;
namespace MP = panel::MainPanel;

// Amplification-like curves: a sigmoid in fluorescence, a ramp to a plateau in temperature.
void fillBlock(session::ChannelBlock& block, int count, double scale) {
  block.valid = 1;
  block.count = count;
  for (int i = 0; i < count; ++i) {
    const double minutes = i * 2.0 / 60;
    block.at(0, i) = minutes;
    for (int k = 0; k < 4; ++k) {
      block.at(k + 1, i) = scale * (1000 + 50000 / (1 + std::exp(-(minutes - 20 - 5 * k) / 3)));
      block.at(k + 5, i) = std::fmin(65.0, 25 + minutes * 4);
    }
  }
}

void prepare(int count, int plotLeft) {
  session::resetDataStore();
  panel::discardAllPanels();
  panel::mainpanel = panel::loadPanel(panel::buildMainPanel());
  session::hasData.fill(1);
  session::intTime = 2.0;
  double scale = 1;
  for (session::ChannelBlock* b :
       {&session::QUELTdata, &session::filteredData, &session::croppedData, &session::decimData,
        &session::diffData, &session::normData, &session::compData})
    fillBlock(*b, count, scale *= 0.9);
  for (int row = 1; row <= 4; ++row)
    panel::setCellValue(panel::mainpanel, MP::CroppingTable, 1, row, 10.0 * row);
  panel::setInt(panel::mainpanel, MP::PlotLeft, plotLeft);
  panel::setInt(panel::mainpanel, MP::FilterComparison, 1);
  panel::setInt(panel::mainpanel, MP::PlotRight, 0);
  panel::setInt(panel::mainpanel, MP::DecimComparison, 1);
}

void BM_PlotDataRedraw(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  prepare(count, static_cast<int>(state.range(1)));
  for (auto _ : state) {
    plot::PlotData(0, 0, panel::Event::Commit, nullptr, 0, 0);
    benchmark::DoNotOptimize(session::decimData.plotHandles);
  }
  state.SetItemsProcessed(state.iterations() * 32 * count); // points drawn
  panel::discardAllPanels();
}

BENCHMARK(BM_PlotDataRedraw)
    ->ArgNames({"samples", "PlotLeft"})
    ->Args({data::kCapacity, 0})
    ->Args({data::kCapacity, 1})
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
