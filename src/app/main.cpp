#include "app/command_line.h"

#ifdef QUELT_WITH_GUI
#include "app/startup.h"
#include "ui/qt/window_runner.h"
#endif

#include <iostream>

int main(int argc, char** argv) {
  if (argc > 1) return quelt::app::runCommandLine(argc, argv);
#ifdef QUELT_WITH_GUI
  return quelt::gui::runWindow(argc, argv, &quelt::app::startUp, &quelt::app::shutDown);
#else
  std::cerr << "quelt-analysis was built without the window; try 'quelt-analysis --help'\n";
  return 2;
#endif
}
