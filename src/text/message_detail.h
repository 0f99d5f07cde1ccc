#pragma once

// Pieces of the detail line that messages add to their fixed text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::text {

// Why a file cannot be opened for reading, naming it: "run.csv does not exist", "... is a folder,
// not a file", "... is not a regular file", "... is larger than 256 MiB" (when a largest size is
// given), "... cannot be read".
std::string unreadableFile(const std::string& path, std::uint64_t largest = 0);

// "a", "a and b", "a, b and c".
std::string listOfNames(const std::vector<std::string>& names);

// A count with its noun, the noun in the plural unless the count is 1: "1 line", "3 lines".
std::string counted(long long count, std::string_view noun);

// A number in at most six significant digits: "12.5", "1e+06", "nan".
std::string shortNumber(double value);

} // namespace quelt::text
