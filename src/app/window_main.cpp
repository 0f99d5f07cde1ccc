#include "app/command_line.h"
#include "app/display_check.h"
#include "app/standard_output.h"
#include "app/startup.h"
#include "panel/qt/plate_window.h"
#include "panel/qt/window_runner.h"
#include "report/plate_report.h"
#include "report/report_actions.h"
#include "report/report_command.h"

#include <iostream>

// The program with its window linked in: the window without arguments, the batch command line
// with a command, exactly as quelt-analysis; the report command draws here.
int main(int argc, char** argv) {
  if (argc > 1) {
    quelt::app::checkStandardOutput();
    return quelt::app::finishStandardOutput(quelt::app::isReportCommand(argc, argv)
                                                ? quelt::report::runReportCommand(argc, argv)
                                                : quelt::app::runCommandLine(argc, argv));
  }
  if (!quelt::app::displayAvailable()) {
    std::cerr << quelt::app::kNoDisplay << '\n';
    return 2;
  }
  return quelt::panel::qt::runWindow(argc, argv, &quelt::app::startUp, &quelt::app::shutDown,
                                     [](quelt::panel::qt::MainWindow& window) {
                                       quelt::report::extendWindow(window);
                                       quelt::panel::qt::addPlateWindow(
                                           window, &quelt::report::writePlateReport);
                                     });
}
