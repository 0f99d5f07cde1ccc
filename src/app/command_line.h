#pragma once

namespace quelt::app {

// The batch command line: analyze, calibrate, settings, --help, --version. Returns the exit
// status: 0 success, 1 a run or the fit failed, 2 a usage error.
int runCommandLine(int argc, char** argv);

} // namespace quelt::app
