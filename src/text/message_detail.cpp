/*
 * Turns file states, name lists, counts and numbers into short phrases for the user, each function
 * working on its own arguments alone.
 */
#include "text/message_detail.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace quelt::text {

std::string unreadableFile(const std::string& path, std::uint64_t largest) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (path.empty()) return "no file is chosen";
  if (!fs::exists(status)) return path + " does not exist";
  if (fs::is_directory(status)) return path + " is a folder, not a file";
  if (!fs::is_regular_file(status)) return path + " is not a regular file";
  // On failure file_size returns the largest possible value, which would pass for a file that is
  // too big, so the error is checked as well. A limit of 0 means none.
  if (largest > 0 && fs::file_size(path, error) > largest && !error)
    return path + " is larger than " + std::to_string(largest >> 20) + " MiB";
  return path + " cannot be read (no permission?)";
}

std::string listOfNames(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The separator goes before each name but the first: with three names, the second gets a comma
    // and the third "and".
    if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
    list += names[i];
  }
  return list;
}

std::string counted(long long count, std::string_view noun) {
  std::string text = std::to_string(count) + " " + std::string(noun);
  if (count != 1) text += "s";
  return text;
}

std::string shortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

} // namespace quelt::text
