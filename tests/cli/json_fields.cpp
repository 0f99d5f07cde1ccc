/*
 * Picks values out of JSON lines by scanning the text instead of parsing it, so strings keep their
 * quotes and escapes.
 */
#include "json_fields.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace quelt::test {

std::optional<std::string> jsonField(const std::string& object, const std::string& key) {
  // The single space after the colon is part of the match, and the first match wins.
  const std::string marker = "\"" + key + "\": ";
  const auto at = object.find(marker);
  if (at == std::string::npos) return std::nullopt;
  std::size_t i = at + marker.size();
  const std::size_t start = i;
  int depth = 0;
  bool inString = false;
  for (; i < object.size(); ++i) {
    const char c = object[i];
    if (inString) {
      // Skips the escaped character, so \" does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '[' || c == '{')
      ++depth;
    else if (c == ']' || c == '}') {
      // This bracket closes the enclosing object: in {"a": [1,2], "b": 3} the value of b ends here
      // as 3.
      if (depth == 0) break;
      --depth;
    } else if (c == ',' && depth == 0)
      break;
  }
  return object.substr(start, i - start);
}

double jsonDouble(const std::string& object, const std::string& key) {
  const auto field = jsonField(object, key);
  // An absent field gives NaN too.
  if (!field || *field == "null") return std::nan("");
  return std::strtod(field->c_str(), nullptr);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

} // namespace quelt::test
