#include "text/csv_text.h"

#include "text/json_text.h"

namespace quelt::text {

std::string csvText(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text)
    out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string csvNumber(std::optional<double> value) {
  const std::string text = jsonNumber(value);
  return text == "null" ? "" : text;
}

std::string csvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i)
    line += (i ? "," : "") + fields[i];
  return line + "\n";
}

} // namespace quelt::text
