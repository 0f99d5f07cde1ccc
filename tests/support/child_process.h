#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace quelt::test {

struct ChildRun {
  int status = -1; // exit status, or -1 when the program did not exit by itself
  int signal = 0;  // the signal that ended it, if one did
  bool timedOut = false;
  std::string out;
  std::string err;
};

// Runs a program with the arguments (no shell) in the given working directory, collecting both
// outputs, and kills it when it has not ended within the time limit, so a hang fails instead of
// waiting.
ChildRun runChild(const std::filesystem::path& program, std::chrono::seconds limit,
                  const std::vector<std::string>& args,
                  const std::filesystem::path& workingDirectory);

// The same for a program of the machine the tests run on (a shell), which in a cross build does
// not run under the emulator.
ChildRun runHostChild(const std::filesystem::path& program, std::chrono::seconds limit,
                      const std::vector<std::string>& args,
                      const std::filesystem::path& workingDirectory);

// The words that start a program of this build before its own path: in a cross build the
// emulator the tests run under (QUELT_EMULATOR, its words separated by '|'), otherwise none.
std::vector<std::string> emulatorWords();

} // namespace quelt::test
