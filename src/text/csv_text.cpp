#include "text/csv_text.h"

#include "text/json_text.h"
#include "text/utf8_text.h"

namespace quelt::text {

std::string csvText(std::string_view raw) {
  // Valid UTF-8 as in JSON: a byte that is not part of a character becomes U+FFFD.
  const std::string text = validUtf8(raw);
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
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
