// The three processing stages at capacity, headlessly: 8 series of 32,000 samples filtered
// (Bessel order N with priming and delay compensation), cropped from the start temperature,
// then averaged by 20, corrected with the negative control ("Relative"), differentiated and
// normalised. Each stage runs through its callback and reports to the stage tracker, whose
// wipes of the blocks further down count as part of the stage (automatic analysis off). The
// tracker's plot refresh is measured separately: with the second argument 0 the refresh
// callbacks are replaced by no-ops, with 1 the real plots are drawn after every stage.

#include "app/startup.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/analyze_stage.h"
#include "session/crop_stage.h"
#include "session/data_store.h"
#include "session/filter_stage.h"
#include "session/stage_tracker.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace {

using namespace quelt;
namespace MP = panel::MainPanel;

constexpr double kIntTime = 0.5;

int skipRefresh(int, int, int, void*, int, int) {
  return 0;
}

class Program {
public:
  explicit Program(int order, bool plots = false) {
    app::startUp(std::make_shared<panel::ScriptedDialogs>());
    const int p = panel::mainpanel;
    if (!plots) {
      panel::panel(p).control(MP::PlotLeft).callback = &skipRefresh;
      panel::panel(p).control(MP::SearchType).callback = &skipRefresh;
    }
    panel::setInt(p, MP::AutoAnalysis, 0);
    panel::setInt(p, MP::FilterOrder, order);
    panel::setDouble(p, MP::FilterFreq, 60);
    panel::setInt(p, MP::DelayCompensation, 1);
    panel::setDouble(p, MP::StartTemp, 60);
    panel::setInt(p, MP::DecimationType, 2); // "Average"
    panel::setDouble(p, MP::DecimationRes, 10);
    panel::setInt(p, MP::SubtractNeg, 2); // "Relative"
    loadFullRun();
  }
  ~Program() {
    app::shutDown();
    app::resetProgramState();
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  static void filter() { session::Filter(0, MP::Filter, panel::Event::Commit, nullptr, 0, 0); }
  static void crop() { session::Crop(0, MP::Crop, panel::Event::Commit, nullptr, 0, 0); }
  static void analyze() { session::Analyze(0, MP::Analyze, panel::Event::Commit, nullptr, 0, 0); }

private:
  // Amplification curves in A and B, drifting negatives, temperatures reaching 60 °C after
  // about a minute.
  static void loadFullRun() {
    session::hasData.fill(0);
    for (int k = 0; k < data::kSeries; ++k)
      session::hasData[static_cast<std::size_t>(k)] = 1;
    session::intTime = kIntTime;
    for (int i = 0; i < data::kCapacity; ++i) {
      const double minutes = i * kIntTime / 60;
      session::QUELTdata.at(0, i) = minutes;
      for (int c = 0; c < 4; ++c) {
        const double drift = 1000 + 2 * minutes + 10 * std::sin(i * 0.3 + c);
        const double rise = c < 2 ? 50000 / (1 + std::exp(-(minutes - 60 - 20 * c) / 8)) : 0;
        session::QUELTdata.at(c + 1, i) = drift * (1 + 0.1 * c) + rise;
        session::QUELTdata.at(c + 5, i) = std::fmin(30 + 30 * minutes, 65);
      }
    }
    session::QUELTdata.count = data::kCapacity;
    session::TrackProgress(session::Stage::Loaded);
  }
};

void check(benchmark::State& state) {
  if (session::decimData.count < 1000 || session::croppedData.count < 30000)
    state.SkipWithError("the stages did not run through");
}

void BM_FilterCropAnalyze(benchmark::State& state) {
  Program program(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    Program::filter();
    Program::crop();
    Program::analyze();
    benchmark::DoNotOptimize(session::compData.at(1, 100));
  }
  check(state);
  state.SetItemsProcessed(state.iterations() * data::kCapacity * data::kSeries);
}
BENCHMARK(BM_FilterCropAnalyze)
    ->ArgNames({"order", "plots"})
    ->ArgsProduct({{5, 20}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_Filter(benchmark::State& state) {
  Program program(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Program::filter();
    benchmark::DoNotOptimize(session::filteredData.at(1, 100));
  }
  state.SetItemsProcessed(state.iterations() * data::kCapacity * data::kSeries);
}
BENCHMARK(BM_Filter)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_Crop(benchmark::State& state) {
  Program program(5);
  Program::filter();
  for (auto _ : state) {
    Program::crop();
    benchmark::DoNotOptimize(session::croppedData.at(1, 100));
  }
}
BENCHMARK(BM_Crop)->Unit(benchmark::kMillisecond);

void BM_Analyze(benchmark::State& state) {
  Program program(5);
  Program::filter();
  Program::crop();
  for (auto _ : state) {
    Program::analyze();
    benchmark::DoNotOptimize(session::compData.at(1, 100));
  }
  check(state);
}
BENCHMARK(BM_Analyze)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
