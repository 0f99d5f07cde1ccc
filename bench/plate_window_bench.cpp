// The Plate tab with a 384-well plate table in seconds (a reading every 15 s): from Open to the
// map drawn (the plate read, every well analysed, the plate's figures made, the tables filled
// and the map painted), and from a click on a well to the run's graphs drawn.

#include "app/startup.h"
#include "files/atomic_file.h"
#include "panel/dialogs.h"
#include "panel/main_panel.h"
#include "panel/qt/main_window.h"
#include "panel/qt/plate_grid.h"
#include "panel/qt/plate_tab.h"
#include "panel/qt/plate_window.h"
#include "panel/toolkit.h"

#include "qt_bench_main.h"

#include <QApplication>
#include <QEventLoop>
#include <QTabWidget>

#include "synthetic_plate.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace quelt;

using bench::kPlateWells;
using bench::plateTable;

class PlateWindow {
public:
  explicit PlateWindow(int readings)
      : folder(std::filesystem::temp_directory_path() / "quelt_plate_window_bench") {
    std::filesystem::create_directories(folder);
    files::writeWholeFile(folder / "plate.csv", plateTable(readings));
    files::writeWholeFile(folder / "layout.csv", bench::plateLayout());
    app::startUp(std::make_shared<panel::ScriptedDialogs>());
    window = std::make_unique<panel::qt::MainWindow>(panel::mainpanel, panel::waitpanel);
    window->resize(1366, 700);
    tab = &panel::qt::addPlateWindow(*window);
    window->show();
    QApplication::processEvents();
  }
  ~PlateWindow() {
    window.reset();
    app::shutDown();
    std::filesystem::remove_all(folder);
  }
  // Open, then the wells analysed on their threads and shown: the window's thread waits in its
  // event loop, as it does for a user.
  bool open() {
    QEventLoop loop;
    QObject::connect(tab, &panel::qt::PlateTab::analysed, &loop, &QEventLoop::quit);
    if (!tab->openTable((folder / "plate.csv").string(), (folder / "layout.csv").string()))
      return false;
    if (tab->busy()) loop.exec();
    return true;
  }

  std::filesystem::path folder;
  std::unique_ptr<panel::qt::MainWindow> window;
  panel::qt::PlateTab* tab = nullptr;
};

void BM_OpenPlateToMapDrawn(benchmark::State& state) {
  PlateWindow w(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!w.open()) state.SkipWithError("the plate did not open");
    w.tab->grid().repaint();
    QApplication::processEvents();
  }
  state.counters["wells"] = kPlateWells;
}
// The CPU time is that of every thread: the wells' analysis runs on the worker threads.
BENCHMARK(BM_OpenPlateToMapDrawn)
    ->Arg(40)
    ->Arg(300)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A click on the next well, with the run's graphs in front: loaded, analysed, both graphs drawn.
void BM_ClickWellToGraphsDrawn(benchmark::State& state) {
  PlateWindow w(static_cast<int>(state.range(0)));
  if (!w.open()) state.SkipWithError("the plate did not open");
  w.window->graphTabs().setCurrentIndex(0);
  QApplication::processEvents();
  std::size_t well = 0;
  for (auto _ : state) {
    w.tab->loadWell(well);
    well = (well + 1) % kPlateWells;
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ClickWellToGraphsDrawn)->Arg(40)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return runQtBenchmarks(argc, argv);
}
