#include "app/command_line.h"
#include "app/display_check.h"
#include "app/startup.h"
#include "ui/qt/report_actions.h"
#include "ui/qt/report_command.h"
#include "ui/qt/window_runner.h"

#include <iostream>

// The program with its window linked in: the window without arguments, the batch command line
// with a command, exactly as quelt-analysis; the report command draws here.
int main(int argc, char** argv) {
  if (argc > 1)
    return quelt::app::isReportCommand(argc, argv) ? quelt::gui::runReportCommand(argc, argv)
                                                   : quelt::app::runCommandLine(argc, argv);
  if (!quelt::app::displayAvailable()) {
    std::cerr << quelt::app::kNoDisplay << '\n';
    return 2;
  }
  return quelt::gui::runWindow(argc, argv, &quelt::app::startUp, &quelt::app::shutDown,
                               &quelt::gui::extendWindow);
}
