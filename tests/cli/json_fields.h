#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quelt::test {

// The raw text of a top-level field of a one-line JSON object ("null", "true", a number, a
// quoted string, an array); nullopt when absent. Enough for the program's own output.
std::optional<std::string> jsonField(const std::string& object, const std::string& key);
double jsonDouble(const std::string& object, const std::string& key); // NaN for null
std::vector<std::string> lines(const std::string& text);

} // namespace quelt::test
