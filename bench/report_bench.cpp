// Writing the PDF report of an analysed run, as the report command does after each run: the
// result record (the run file's SHA-256, the settings digest), the report's content, the drawing
// of both pages (the two graphs, the calibration plot) and the atomic write of the file. The runs
// are analysed once, with the calibrated model of the examples loaded, outside the timing.
//
//   run 0: examples/unknown_sample.csv (9,577 samples, 80 minutes)
//   run 1: the typical benchmark run (5,000 samples)

#include "analysis/result_record.h"
#include "app/panel_record.h"
#include "app/program_state.h"
#include "app/report_content.h"
#include "app/settings_file.h"
#include "app/startup.h"
#include "files/folder.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "report/report_writer.h"

#include "qt_bench_main.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace quelt;
namespace MP = panel::MainPanel;
namespace fs = std::filesystem;

std::string runFile(int run) {
  return run == 0 ? std::string(QUELT_SOURCE_DIR "/examples/unknown_sample.csv")
                  : std::string(QUELT_BENCH_DATA_DIR "/typical_run.csv");
}

// The program started, the calibrated settings loaded and the run analysed.
class AnalysedRun {
public:
  explicit AnalysedRun(const std::string& file) : file_(file) {
    auto dialogs = std::make_shared<panel::ScriptedDialogs>();
    app::startUp(dialogs);
    app::loadSettingsFrom(QUELT_SOURCE_DIR "/examples/settings/calibrated_model.ini");
    panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
    dialogs->answer(file);
    loaded_ = panel::dispatchEvent(panel::mainpanel, MP::Load, panel::Event::Commit) == 0;
  }
  ~AnalysedRun() { app::shutDown(); }
  bool loaded() const { return loaded_; }
  app::ReportContent content() const {
    return app::makeReportContent(app::recordOfPanel(file_, loaded_), app::freshStartSettings);
  }

private:
  std::string file_;
  bool loaded_ = false;
};

// The drawing alone: both pages into PDF bytes in memory.
void BM_DrawReport(benchmark::State& state) {
  AnalysedRun run(runFile(static_cast<int>(state.range(0))));
  if (!run.loaded()) state.SkipWithError("the run did not load");
  const app::ReportContent content = run.content();
  std::size_t bytes = 0;
  for (auto _ : state)
    bytes = static_cast<std::size_t>(panel::qt::reportPdf(content).size());
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DrawReport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the report command adds per run: the record, the content, the drawing and the file
// written whole (flushed to the disk and renamed into place).
void BM_WriteReport(benchmark::State& state) {
  AnalysedRun run(runFile(static_cast<int>(state.range(0))));
  if (!run.loaded()) state.SkipWithError("the run did not load");
  const fs::path folder = fs::temp_directory_path() / "quelt_report_bench";
  fs::create_directories(folder);
  const files::Folder target = files::Folder::open(folder);
  for (auto _ : state) {
    const files::WriteResult result = panel::qt::writeReport(run.content(), target, "report.pdf");
    if (!result.ok()) state.SkipWithError(result.error.c_str());
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_WriteReport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return runQtBenchmarks(argc, argv);
}
