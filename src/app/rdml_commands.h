#pragma once

#include "app/cli_options.h"
#include "app/command_line.h"

namespace quelt::app {

// quelt-analysis rdml FILE: lists the file's reactions. 0 when the file was read, 1 when not.
int listRdml(const CommandLineOptions& options);

// analyze --rdml (and report --rdml): each chosen reaction loaded as the Load button loads a run
// (automatic analysis on), then Estimate. 0 when every reaction loaded, 1 when any did not or the
// file could not be read, 2 for a choice of targets, runs or reactions the file cannot meet.
int analyzeRdml(const CommandLineOptions& options, const CommandLineServices& services);

// calibrate --rdml: the calibration table from the standard reactions, then the model fit.
// 0 when the model was fitted, 1 when not, 2 as for analyze.
int calibrateRdml(const CommandLineOptions& options, const CommandLineServices& services);

} // namespace quelt::app
