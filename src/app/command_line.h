#pragma once

#include "app/report_content.h"

#include <string>
#include <vector>

namespace quelt::app {

// What the program that runs the command line provides to it.
struct CommandLineServices {
  // Draws the reports of the report command; only the window program has the drawing.
  ReportDrawer drawReport;
};

// The batch command line: analyze, report, calibrate, settings, rdml, --help, --version.
// Returns the exit status: 0 success, 1 a run or the fit failed, 2 a usage error.
int runCommandLine(int argc, char** argv, const CommandLineServices& services = {});
int runCommandLine(const std::vector<std::string>& args, const CommandLineServices& services);

// Whether the arguments are a well-formed report command, which needs the window program to draw.
bool isReportCommand(int argc, char** argv);

} // namespace quelt::app
