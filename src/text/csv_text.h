#pragma once

// CSV as the program writes it: comma-separated, a field quoted only when it must be, numbers as
// in JSON, every line ending in a line feed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::text {

// A field: quoted when it holds a comma, a quote or a line break, inner quotes doubled.
std::string csvText(std::string_view text);
// A number with 17 significant digits; an empty field for none (or one that is not finite).
std::string csvNumber(std::optional<double> value);
// The fields joined by commas, ending in a line feed.
std::string csvLine(const std::vector<std::string>& fields);

} // namespace quelt::text
