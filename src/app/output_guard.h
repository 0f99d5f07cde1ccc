#pragma once

// Outputs never written over inputs: before a command does anything, each file it is to write is
// compared with each file it reads, by device and inode, so that no name and no link leads an
// output onto an input. A run file, negative file, calibration sequence (and the runs it names)
// or RDML file is never replaced by what a command writes; a settings file the command reads
// (default.ini, --settings) only by a settings file (--save, --save-settings), which is how one is
// brought up to date.

#include "app/cli_options.h"

#include <optional>
#include <string>
#include <vector>

namespace quelt::app {

// The usage error's exit status, with its reason on standard error, when an output of the command
// would be one of its inputs; nothing when none would. names: the name of each run's export
// folder and report (see OutputPlan).
std::optional<int> refuseOutputsOnInputs(const CommandLineOptions& options,
                                         const std::vector<std::string>& names = {});

} // namespace quelt::app
