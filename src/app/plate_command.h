#pragma once

// The plate command: every well of a plate analysed as a run of its own, then the plate's
// figures (standard curves, estimates, replicate groups, detection limits, QC) printed as a
// table or one JSON document, exported with --export and drawn with --report.

#include "app/cli_options.h"
#include "app/command_line.h"

namespace quelt::app {

// Exit status as analyze's: 0 when every well was analysed and every file written, 1 when a
// plate file could not be read, a well could not be analysed or a file not be written, 2 for a
// usage error (a target, run or well to exclude that the plate does not have).
int runPlate(const CommandLineOptions& options, const CommandLineServices& services);

} // namespace quelt::app
