#include "fuzz_program.h"

#include "app/startup.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace quelt::fuzz {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFolderPrefix = "quelt-fuzz-";

// A crash ends the process without its exit handlers: the folders of fuzzing processes that no
// longer run are removed by the next one. The folder's name carries its process id.
void removeFoldersOfEndedProcesses() {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kFolderPrefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + kFolderPrefix.size(), nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      fs::remove_all(entry.path(), error);
  }
}

fs::path makeTemporaryFolder() {
  removeFoldersOfEndedProcesses();
  std::string pattern = (fs::temp_directory_path() /
                         (std::string(kFolderPrefix) + std::to_string(::getpid()) + "-XXXXXX"))
                            .string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("quelt fuzz: cannot create a temporary folder");
    std::abort();
  }
  return pattern;
}

fs::path& folderToRemove() {
  static fs::path folder;
  return folder;
}

void removeTemporaryFolder() {
  std::error_code ignored;
  if (!folderToRemove().empty()) fs::remove_all(folderToRemove(), ignored);
}

} // namespace

FuzzProgram& FuzzProgram::get() {
  static FuzzProgram program;
  return program;
}

FuzzProgram::FuzzProgram()
    : dialogs_(std::make_shared<panel::ScriptedDialogs>()), folder_(makeTemporaryFolder()) {
  folderToRemove() = folder_;
  std::atexit(removeTemporaryFolder);
  // Start-up reads "default.ini" from the working directory: start in the empty folder, so that
  // whatever the fuzzer was started from has no say.
  const fs::path previous = fs::current_path();
  fs::current_path(folder_);
  const int started = app::startUp(dialogs_);
  fs::current_path(previous);
  require(started == 0, "the program did not start");
  dialogs_->clear();
}

fs::path FuzzProgram::write(const std::string& name, std::span<const std::uint8_t> bytes) const {
  const fs::path path = folder_ / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  require(!out.fail(), "cannot write the input file");
  return path;
}

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "quelt fuzz: property failed: %s\n", what);
  removeTemporaryFolder();
  std::abort();
}

} // namespace quelt::fuzz
