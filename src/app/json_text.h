#pragma once

#include <string>
#include <string_view>

namespace quelt::app {

// A JSON string literal, quotes included. Bytes that are not valid UTF-8 become U+FFFD.
std::string jsonString(std::string_view text);
// A number with 17 significant digits; null when it is not finite.
std::string jsonNumber(double value);

} // namespace quelt::app
