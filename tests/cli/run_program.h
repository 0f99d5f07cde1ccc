#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quelt::test {

struct ProgramRun {
  int status = -1; // exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs the built quelt-analysis with the arguments (no shell) in the given working directory.
ProgramRun runQuelt(const std::vector<std::string>& args,
                    const std::filesystem::path& workingDirectory = {});

// A usage error: exit status 2, nothing on standard output, and one line on standard error
// that holds the reason and points to --help.
::testing::AssertionResult isUsageError(const ProgramRun& run, const std::string& reason);

} // namespace quelt::test
