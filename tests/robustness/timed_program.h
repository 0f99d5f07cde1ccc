#pragma once

#include "child_process.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace quelt::test {

using TimedRun = ChildRun;

// Runs the built quelt-analysis with the arguments (no shell) in the given working directory,
// and kills it when it has not ended within the time limit, so a hang fails instead of waiting.
TimedRun runQueltWithin(std::chrono::seconds limit, const std::vector<std::string>& args,
                        const std::filesystem::path& workingDirectory);

} // namespace quelt::test
