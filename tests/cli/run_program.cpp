#include "run_program.h"

#include "child_process.h"

#include <chrono>

namespace quelt::test {

ProgramRun runQuelt(const std::vector<std::string>& args,
                    const std::filesystem::path& workingDirectory) {
  // Far above any command the tests run: a hang fails the test instead of stalling the suite.
  constexpr std::chrono::seconds kLimit{300};
  ChildRun child = runChild(QUELT_EXECUTABLE, kLimit, args, workingDirectory);
  return ProgramRun{child.status, std::move(child.out), std::move(child.err)};
}

} // namespace quelt::test
