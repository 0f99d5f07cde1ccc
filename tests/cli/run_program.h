#pragma once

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

} // namespace quelt::test
