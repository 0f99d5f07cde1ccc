#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quelt::text {

// A JSON string literal, quotes included. Bytes that are not valid UTF-8 become U+FFFD.
std::string jsonString(std::string_view text);
// A number with 17 significant digits; null when it is not finite.
std::string jsonNumber(double value);
// A number, or null when there is none (or it is not finite).
std::string jsonNumber(std::optional<double> value);
std::string jsonBool(bool value);

// A JSON object built field by field, in the order the fields are added. Values are JSON text.
class JsonObject {
public:
  JsonObject& add(std::string_view key, std::string value);
  // {"a": 1, "b": 2}
  std::string oneLine() const;
  // One field per line, indented by two spaces, ending in a line feed.
  std::string indented() const;

private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

} // namespace quelt::text
