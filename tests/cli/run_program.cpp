/*
 * Starts the built program through runChild with a fixed time limit and hands back its exit status
 * and both output streams; isUsageError then judges such a result against the form a usage error
 * must have.
 */
#include "run_program.h"

#include "child_process.h"

#include <algorithm>
#include <chrono>

namespace quelt::test {

ProgramRun runQuelt(const std::vector<std::string>& args,
                    const std::filesystem::path& workingDirectory) {
  // Far above any command the tests run: a hang fails the test instead of stalling the suite.
  constexpr std::chrono::seconds kLimit{300};
  ChildRun child = runChild(QUELT_EXECUTABLE, kLimit, args, workingDirectory);
  return ProgramRun{child.status, std::move(child.out), std::move(child.err)};
}

::testing::AssertionResult isUsageError(const ProgramRun& run, const std::string& reason) {
  // Counts newlines, so a message without a final newline counts as zero lines and fails, just as
  // a second line does.
  const auto lines = std::count(run.err.begin(), run.err.end(), '\n');
  if (run.status == 2 && run.out.empty() && run.err.find(reason) != std::string::npos &&
      run.err.find("--help") != std::string::npos && lines == 1)
    return ::testing::AssertionSuccess();
  // Prints everything that was captured, since any one of the five conditions may have failed.
  return ::testing::AssertionFailure()
         << "status " << run.status << ", out '" << run.out << "', err '" << run.err
         << "'; wanted a usage error with '" << reason << "'";
}

} // namespace quelt::test
