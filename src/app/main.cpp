#include "app/command_line.h"
#include "app/standard_output.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <unistd.h>

namespace {

#ifdef QUELT_WINDOW_PROGRAM
// The window program lies next to this executable; it is found from the executable's own path,
// never through PATH or the working directory.
int startWindowProgram(char** argv) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    std::cerr << "quelt-analysis: cannot find its own location: " << error.message() << '\n';
    return 2;
  }
  const std::string window = (self.parent_path() / QUELT_WINDOW_PROGRAM).string();
  execv(window.c_str(), argv);
  std::cerr << "quelt-analysis: cannot start the window program " << window << ": "
            << std::strerror(errno) << '\n';
  return 2;
}
#endif

} // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
#ifdef QUELT_WINDOW_PROGRAM
    // Reports are drawn, and the drawing is the window program's: it draws them offscreen.
    if (quelt::app::isReportCommand(argc, argv)) return startWindowProgram(argv);
#endif
    quelt::app::checkStandardOutput();
    return quelt::app::finishStandardOutput(quelt::app::runCommandLine(argc, argv));
  }
#ifdef QUELT_WINDOW_PROGRAM
  return startWindowProgram(argv);
#else
  std::cerr << "quelt-analysis was built without the window; try 'quelt-analysis --help'\n";
  return 2;
#endif
}
