#pragma once

// Names of the temporary files a write goes through, and the clean-up of ones left behind.
//
// A temporary file is ".<name>.<pid>.<16 hex digits>.quelt-tmp" in the target's folder: hidden,
// recognisably the program's own, and told apart from the temporaries of other processes and of
// other writes by the process id and the random digits. A long target name is shortened so
// that the whole name fits the file system's limit.

#include "files/folder.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quelt::files {

inline constexpr std::string_view kTemporarySuffix = ".quelt-tmp";

// A temporary left behind is removed once it is this old and the process that wrote it has
// ended: no write of the program takes that long, and a file of a process still running (on
// this machine, or one that shares the folder) is never taken away from it.
inline constexpr std::chrono::minutes kStaleTemporaryAge{10};

// The temporary name for `target`, at most nameMax bytes long.
std::string temporaryName(std::string_view target, long pid, std::uint64_t random,
                          std::size_t nameMax);

// The process id of a name made by temporaryName; nullopt for any other name.
std::optional<long> temporaryOwner(std::string_view name);

// Removes the program's temporaries in the folder that are older than kStaleTemporaryAge,
// belong to the user running the program, and whose process has ended. Returns how many went.
int removeStaleTemporaries(const Folder& folder);

} // namespace quelt::files
