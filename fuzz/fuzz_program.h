#pragma once

// The program as the fuzz targets drive it: started once per process with scripted dialogs, so
// that no input pays for the start-up (and its reset of the whole data store), and with a
// temporary folder of its own for the files an input becomes, removed when the process ends.

#include "panel/dialogs.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace quelt::fuzz {

class FuzzProgram {
public:
  // Starts the program on the first call.
  static FuzzProgram& get();

  panel::ScriptedDialogs& dialogs() { return *dialogs_; }
  const std::filesystem::path& folder() const { return folder_; }

  // Writes the bytes to a file of that name in the temporary folder, replacing it.
  std::filesystem::path write(const std::string& name, std::span<const std::uint8_t> bytes) const;

  FuzzProgram(const FuzzProgram&) = delete;
  FuzzProgram& operator=(const FuzzProgram&) = delete;

private:
  FuzzProgram();

  std::shared_ptr<panel::ScriptedDialogs> dialogs_;
  std::filesystem::path folder_;
};

// Stops the fuzzer with a report when a property of the program does not hold.
void require(bool holds, const char* what);

} // namespace quelt::fuzz
