/*
 * Hands QUELT_EXECUTABLE to runChild, which adds any emulator words, enforces the limit and
 * collects both outputs.
 */
#include "timed_program.h"

namespace quelt::test {

TimedRun runQueltWithin(std::chrono::seconds limit, const std::vector<std::string>& args,
                        const std::filesystem::path& workingDirectory) {
  return runChild(QUELT_EXECUTABLE, limit, args, workingDirectory);
}

} // namespace quelt::test
