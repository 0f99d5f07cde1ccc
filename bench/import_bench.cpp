// Loading a full-size run through the Load callback, headlessly: a 32,000-line file of four
// columns (time, channel A, channel B, temperature) read, checked and resampled by spline onto
// a 32,000-sample grid, then reported to the stage tracker (automatic analysis off).

#include "app/startup.h"
#include "import/run_file_reader.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"
#include "session/run_loader.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace {

using namespace quelt;
namespace MP = panel::MainPanel;
namespace fs = std::filesystem;

// Amplification-like curves with a little ripple, and a temperature ramp to a plateau; the time
// column in units of 0.95 s advancing by about one integration period a line.
fs::path writeRun() {
  const fs::path path = fs::temp_directory_path() / "quelt-import-bench-run.csv";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "time,A,B,temp\n";
  char line[128];
  for (int i = 0; i < data::kCapacity; ++i) {
    const double t = i * 0.5 / 0.95 + 0.01 * std::sin(i);
    const double minutes = t * 0.95 / 60;
    const double a = 1000 + 50000 / (1 + std::exp(-(minutes - 60) / 8)) + 20 * std::sin(i * 0.3);
    const double b = 1200 + 40000 / (1 + std::exp(-(minutes - 90) / 9)) + 20 * std::cos(i * 0.2);
    const double temp = std::fmin(65.0, 25 + minutes * 4);
    std::snprintf(line, sizeof line, "%.6f,%.3f,%.3f,%.2f\n", t, a, b, temp);
    out << line;
  }
  return path;
}

class Program {
public:
  Program() : dialogs_(std::make_shared<panel::ScriptedDialogs>()) {
    app::startUp(dialogs_); // the first reader profile: both channels and temperature
  }
  ~Program() {
    app::shutDown();
    app::resetProgramState();
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  int load(const fs::path& path) {
    dialogs_->clear();
    dialogs_->answer(path.string());
    return session::Load(0, MP::Load, panel::Event::Commit, nullptr, 0, 0);
  }

private:
  std::shared_ptr<panel::ScriptedDialogs> dialogs_;
};

void report(benchmark::State& state, int result) {
  if (result != 0 || session::QUELTdata.count < data::kCapacity - 1)
    state.SkipWithError("load failed");
  state.SetItemsProcessed(state.iterations() * data::kCapacity);
}

// The whole callback, the plot refresh of the stage tracker included.
void BM_LoadRun(benchmark::State& state) {
  const fs::path run = writeRun();
  Program program;
  int result = 0;
  for (auto _ : state) {
    result = program.load(run);
    benchmark::DoNotOptimize(session::QUELTdata.at(1, 100));
  }
  report(state, result);
  fs::remove(run);
}

// Reading and resampling alone: the plot refresh is taken out of the stage tracker's hands.
void BM_LoadRunWithoutPlots(benchmark::State& state) {
  const fs::path run = writeRun();
  Program program;
  panel::panel(panel::mainpanel).control(MP::PlotLeft).callback = nullptr;
  int result = 0;
  for (auto _ : state) {
    result = program.load(run);
    benchmark::DoNotOptimize(session::QUELTdata.at(1, 100));
  }
  report(state, result);
  fs::remove(run);
}

// The same run written as the stage benchmarks' large run is: time in steps of 0.5 with three
// decimals, whole fluorescence counts, temperature with two decimals (about 30 bytes a line).
fs::path writeCompactRun() {
  const fs::path path = fs::temp_directory_path() / "quelt-import-bench-compact-run.csv";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "Time,Chan A,Chan B,Temp\n";
  char line[128];
  for (int i = 0; i < data::kCapacity; ++i) {
    const double minutes = i * 0.5 / 60;
    const double a = 18000 + 50000 / (1 + std::exp(-(minutes - 60) / 8)) + 3 * std::sin(i * 0.3);
    const double b = 9500 + 40000 / (1 + std::exp(-(minutes - 90) / 9)) + 3 * std::cos(i * 0.2);
    const double temp = std::fmin(65.0, 25 + minutes * 4) + 0.1 * std::sin(i);
    std::snprintf(line, sizeof line, "%.3f,%.0f,%.0f,%.2f\n", i * 0.5, a, b, temp);
    out << line;
  }
  return path;
}

fs::path writeReadRun(const benchmark::State& state) {
  return state.range(0) == 0 ? writeRun() : writeCompactRun();
}

void reportRead(benchmark::State& state, const importing::DataLines& lines, const fs::path& run) {
  if (lines.count != data::kCapacity) state.SkipWithError("the run was not read whole");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(run)));
  state.SetLabel(state.range(0) == 0 ? "six decimals" : "compact");
}

std::array<char, 1 << 16> readBuffer;

// Reading alone: the run's lines parsed into the raw column array, through a file stream (as
// tests and fuzzing feed the reader) and through the file itself (as the loader does).
void BM_ReadRunFromStream(benchmark::State& state) {
  const fs::path run = writeReadRun(state);
  importing::DataLines lines;
  for (auto _ : state) {
    std::ifstream in;
    in.rdbuf()->pubsetbuf(nullptr, 0);
    in.open(run, std::ios::binary);
    importing::StreamChunks source(in);
    const importing::DataColumns read = importing::readDataColumns(source, 4, readBuffer);
    lines = read.lines;
    benchmark::DoNotOptimize(read.columns[1][100]);
  }
  reportRead(state, lines, run);
  fs::remove(run);
}

void BM_ReadRunFile(benchmark::State& state) {
  const fs::path run = writeReadRun(state);
  importing::DataLines lines;
  for (auto _ : state) {
    importing::FileChunks file;
    if (!file.open(run.string())) state.SkipWithError("the run did not open");
    const importing::DataColumns read = importing::readDataColumns(file, 4, readBuffer);
    lines = read.lines;
    benchmark::DoNotOptimize(read.columns[1][100]);
  }
  reportRead(state, lines, run);
  fs::remove(run);
}

// The compact run read through chunk buffers of Arg(0) KiB, to size the loader's.
void BM_ReadRunFileByChunkSize(benchmark::State& state) {
  const fs::path run = writeCompactRun();
  std::vector<char> buffer(static_cast<std::size_t>(state.range(0)) * 1024);
  importing::DataLines lines;
  for (auto _ : state) {
    importing::FileChunks file;
    if (!file.open(run.string())) state.SkipWithError("the run did not open");
    const importing::DataColumns read = importing::readDataColumns(file, 4, buffer);
    lines = read.lines;
    benchmark::DoNotOptimize(read.columns[1][100]);
  }
  if (lines.count != data::kCapacity) state.SkipWithError("the run was not read whole");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(run)));
  fs::remove(run);
}

BENCHMARK(BM_LoadRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRunWithoutPlots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRunFromStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRunFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRunFileByChunkSize)
    ->Arg(16)
    ->Arg(64)
    ->Arg(128)
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
