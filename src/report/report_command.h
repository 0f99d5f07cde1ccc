#pragma once

namespace quelt::report {

// The report command of the command line, run by the window program: offscreen (no display is
// needed), with the PDF drawing that the command-line program leaves out.
int runReportCommand(int argc, char** argv);

} // namespace quelt::report
