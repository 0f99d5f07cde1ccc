// Every stage of the analysis on real run files, through the program's own callbacks, headlessly:
// load and resample, filter, crop, analyse, search, a full redraw of both graphs, and the whole
// analysis (one Load with automatic analysis on, through the search: what
// `quelt-analysis analyze` computes per run).
//
// Three runs (written by the build, see bench/CMakeLists.txt; QUELT_BENCH_DATA names another
// folder holding them):
//   typical   typical_run.csv   4 columns "MQ741", ~5,000 grid samples, 4 series
//   large     large_run.csv     4 columns "MQ741", 32,000 lines, 30,400 grid samples, 4 series
//   capacity  capacity_run.csv  8 columns "MQ741 w/DI", 32,000 lines, 8 series x 32,000 samples
//
// The stage benchmarks measure a stage's own work: the stage tracker's plot refresh and the
// search's redraw are taken out (the callbacks behind PlotLeft and PlotRight become no-ops), so
// that the redraw is counted once, in its own benchmark. The whole analysis keeps everything,
// redraws included. Bytes processed: the run file for load and whole analysis, the input block's
// time row and present series for the other stages. The whole analysis also counts the page faults
// per run: memory allocated afresh on every load comes back from the system page by page, which
// the stage benchmarks do not show.

#include "app/startup.h"
#include "panel/colors.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "plot/data_plots.h"
#include "session/analyze_stage.h"
#include "session/column_format.h"
#include "session/crop_stage.h"
#include "session/data_store.h"
#include "session/filter_stage.h"
#include "session/run_loader.h"
#include "session/search.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

#ifndef QUELT_BENCH_DATA_DIR
#define QUELT_BENCH_DATA_DIR "."
#endif

namespace {

using namespace quelt;
namespace MP = panel::MainPanel;
namespace fs = std::filesystem;

struct RunFile {
  const char* file;
  const char* columnFormat;
};

// Indexed by the benchmarks' first argument.
constexpr RunFile kRuns[] = {
    {"typical_run.csv", "950,4|0:1,2,4,1,3,4"},
    {"large_run.csv", "950,4|0:1,2,4,1,3,4"},
    {"capacity_run.csv", "500,8|0:1,2,4,1,3,4,5,6,8,5,7,8"},
};
constexpr const char* kRunNames[] = {"typical", "large", "capacity"};

fs::path dataFolder() {
  const char* folder = std::getenv("QUELT_BENCH_DATA");
  return folder != nullptr && *folder != '\0' ? fs::path(folder) : fs::path(QUELT_BENCH_DATA_DIR);
}

int skipRedraw(int, int, int, void*, int, int) {
  return 0;
}

enum class Redraws { Kept, Skipped };

// The program after start-up, with the run's column format in force.
class Program {
public:
  Program(const RunFile& run, Redraws redraws)
      : dialogs_(std::make_shared<panel::ScriptedDialogs>()), path_(dataFolder() / run.file) {
    app::startUp(dialogs_);
    const int p = panel::mainpanel;
    panel::setString(p, MP::Columns, run.columnFormat);
    session::Init(0, 0, panel::Event::Commit, nullptr, 0, 0);
    formatAccepted_ = panel::textBgColor(p, MP::Columns) != panel::Color::Red;
    if (redraws == Redraws::Skipped) {
      panel::panel(p).control(MP::PlotLeft).callback = &skipRedraw;
      panel::panel(p).control(MP::PlotRight).callback = &skipRedraw;
    }
    std::error_code error;
    fileBytes_ = static_cast<std::int64_t>(fs::file_size(path_, error));
    if (error) fileBytes_ = 0;
  }
  ~Program() {
    app::shutDown();
    app::resetProgramState();
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // False, with the reason given to the benchmark, when the run cannot be used.
  bool usable(benchmark::State& state) const {
    if (fileBytes_ == 0) {
      state.SkipWithError(("no run file " + path_.string() + " (build the bench data)").c_str());
      return false;
    }
    if (!formatAccepted_) {
      state.SkipWithError("the column format was refused");
      return false;
    }
    return true;
  }

  static void automaticAnalysis(bool on) { panel::setInt(panel::mainpanel, MP::AutoAnalysis, on); }

  int load() {
    dialogs_->clear();
    dialogs_->answer(path_.string());
    return session::Load(0, MP::Load, panel::Event::Commit, nullptr, 0, 0);
  }
  static void filter() { session::Filter(0, MP::Filter, panel::Event::Commit, nullptr, 0, 0); }
  static void crop() { session::Crop(0, MP::Crop, panel::Event::Commit, nullptr, 0, 0); }
  static void analyze() { session::Analyze(0, MP::Analyze, panel::Event::Commit, nullptr, 0, 0); }
  static void search() { session::Search(0, MP::Search, panel::Event::Commit, nullptr, 0, 0); }

  std::int64_t fileBytes() const { return fileBytes_; }

private:
  std::shared_ptr<panel::ScriptedDialogs> dialogs_;
  fs::path path_;
  std::int64_t fileBytes_ = 0;
  bool formatAccepted_ = false;
};

// The time row and the present series of a block: what a stage reading it goes through.
std::int64_t blockBytes(const session::ChannelBlock& block) {
  std::int64_t rows = 1;
  for (int k = 0; k < data::kSeries; ++k)
    rows += session::hasData[static_cast<std::size_t>(k)] != 0 ? 1 : 0;
  return rows * block.count * static_cast<std::int64_t>(sizeof(double));
}

bool searchFoundBoth() {
  return panel::textBgColor(panel::mainpanel, MP::TTPChanA) == panel::Color::Green &&
         panel::textBgColor(panel::mainpanel, MP::TTPChanB) == panel::Color::Green;
}

// Minor page faults of the process so far: pages the system handed out on first touch.
long pageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void label(benchmark::State& state, const session::ChannelBlock& block) {
  state.SetLabel(kRunNames[state.range(0)]);
  state.counters["samples"] = block.count;
}

const RunFile& runOf(const benchmark::State& state) {
  return kRuns[state.range(0)];
}

void BM_Load(benchmark::State& state) {
  Program program(runOf(state), Redraws::Skipped);
  if (!program.usable(state)) return;
  Program::automaticAnalysis(false);
  int result = 0;
  for (auto _ : state) {
    result = program.load();
    benchmark::DoNotOptimize(session::QUELTdata.at(1, 1));
  }
  if (result != 0) state.SkipWithError("the load failed");
  state.SetBytesProcessed(state.iterations() * program.fileBytes());
  label(state, session::QUELTdata);
}

void BM_Filter(benchmark::State& state) {
  Program program(runOf(state), Redraws::Skipped);
  if (!program.usable(state)) return;
  Program::automaticAnalysis(false);
  program.load();
  for (auto _ : state) {
    Program::filter();
    benchmark::DoNotOptimize(session::filteredData.at(1, 1));
  }
  state.SetBytesProcessed(state.iterations() * blockBytes(session::QUELTdata));
  label(state, session::QUELTdata);
}

void BM_Crop(benchmark::State& state) {
  Program program(runOf(state), Redraws::Skipped);
  if (!program.usable(state)) return;
  Program::automaticAnalysis(false);
  program.load();
  Program::filter();
  for (auto _ : state) {
    Program::crop();
    benchmark::DoNotOptimize(session::croppedData.at(1, 1));
  }
  state.SetBytesProcessed(state.iterations() * blockBytes(session::filteredData));
  label(state, session::filteredData);
}

void BM_Analyze(benchmark::State& state) {
  Program program(runOf(state), Redraws::Skipped);
  if (!program.usable(state)) return;
  Program::automaticAnalysis(false);
  program.load();
  Program::filter();
  Program::crop();
  for (auto _ : state) {
    Program::analyze();
    benchmark::DoNotOptimize(session::compData.at(1, 1));
  }
  state.SetBytesProcessed(state.iterations() * blockBytes(session::croppedData));
  label(state, session::croppedData);
}

void BM_Search(benchmark::State& state) {
  Program program(runOf(state), Redraws::Kept);
  if (!program.usable(state)) return;
  // One real analysis first, so that the cursors have the plots of the analysed run to sit on.
  Program::automaticAnalysis(true);
  program.load();
  Program::automaticAnalysis(false);
  panel::panel(panel::mainpanel).control(MP::PlotLeft).callback = &skipRedraw;
  panel::panel(panel::mainpanel).control(MP::PlotRight).callback = &skipRedraw;
  for (auto _ : state) {
    Program::search();
    benchmark::DoNotOptimize(panel::getDouble(panel::mainpanel, MP::TTPChanA));
  }
  if (!searchFoundBoth()) state.SkipWithError("the search did not find both TTPs");
  state.SetBytesProcessed(state.iterations() * blockBytes(session::diffData));
  label(state, session::diffData);
}

// Both graphs with every layer that can be shown at once: the cropped run over the filtered
// one above, the decimated run under the cropped one below (4 layers of the present series).
void BM_Redraw(benchmark::State& state) {
  Program program(runOf(state), Redraws::Kept);
  if (!program.usable(state)) return;
  Program::automaticAnalysis(true);
  program.load();
  const int p = panel::mainpanel;
  panel::setInt(p, MP::PlotLeft, 1);
  panel::setInt(p, MP::FilterComparison, 1);
  panel::setInt(p, MP::PlotRight, 0);
  panel::setInt(p, MP::DecimComparison, 1);
  for (auto _ : state) {
    plot::PlotData(0, 0, panel::Event::Commit, nullptr, 0, 0);
    benchmark::DoNotOptimize(session::decimData.plotHandles);
  }
  state.SetBytesProcessed(state.iterations() *
                          (blockBytes(session::filteredData) +
                           blockBytes(session::croppedData) * 2 + blockBytes(session::decimData)));
  label(state, session::QUELTdata);
}

void BM_WholeAnalysis(benchmark::State& state) {
  Program program(runOf(state), Redraws::Kept);
  if (!program.usable(state)) return;
  Program::automaticAnalysis(true);
  int result = program.load(); // the first load touches the store's pages
  const long faultsBefore = pageFaults();
  for (auto _ : state) {
    result = program.load();
    benchmark::DoNotOptimize(panel::getDouble(panel::mainpanel, MP::TTPratio));
  }
  state.counters["page_faults"] = benchmark::Counter(
      static_cast<double>(pageFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
  if (result != 0 || !searchFoundBoth()) state.SkipWithError("the analysis did not find both TTPs");
  state.SetBytesProcessed(state.iterations() * program.fileBytes());
  label(state, session::QUELTdata);
}

void runs(benchmark::internal::Benchmark* b) {
  b->ArgName("run")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Load)->Apply(runs);
BENCHMARK(BM_Filter)->Apply(runs);
BENCHMARK(BM_Crop)->Apply(runs);
BENCHMARK(BM_Analyze)->Apply(runs);
BENCHMARK(BM_Search)->Apply(runs);
BENCHMARK(BM_Redraw)->Apply(runs);
BENCHMARK(BM_WholeAnalysis)->Apply(runs);

} // namespace

BENCHMARK_MAIN();
