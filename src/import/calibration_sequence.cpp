/*
 * Splits a line into a finite number and one word, and builds paths from text. parseSequenceLine
 * moves a view along the line, gives up at the first part that does not fit, and copies only the
 * name.
 */
#include "import/calibration_sequence.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace quelt::importing {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view skipBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front()))
    s.remove_prefix(1);
  return s;
}

} // namespace

std::optional<SequenceEntry> parseSequenceLine(std::string_view line) {
  // Text after a NUL byte is not part of the line, as for any text line.
  line = line.substr(0, line.find('\0'));
  std::string_view rest = skipBlanks(line);
  // from_chars takes a minus but no plus, so the plus is dropped first; without the second test
  // "+-5" would pass as -5.
  if (!rest.empty() && rest.front() == '+') {
    rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '-') return std::nullopt; // one sign only
  }

  SequenceEntry entry;
  const auto [end, error] =
      std::from_chars(rest.data(), rest.data() + rest.size(), entry.concentration);
  // from_chars also accepts "inf" and "nan", which the isfinite test turns away.
  if (error != std::errc() || !std::isfinite(entry.concentration)) return std::nullopt;
  // " 2.5, run1 note" gives 2.5 and "run1", while "2.5 ,run1" is refused for the blank before the
  // comma.
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  if (rest.empty() || rest.front() != ',') return std::nullopt;

  rest = skipBlanks(rest.substr(1));
  std::size_t length = 0;
  while (length < rest.size() && !isBlank(rest[length]))
    ++length;
  if (length == 0) return std::nullopt;
  entry.runName = std::string(rest.substr(0, length));
  return entry;
}

std::string sequenceRunPath(const std::filesystem::path& folder, const std::string& name) {
  std::string joined = folder.string();
  // An empty folder gets no separator, so the result is then the name alone.
  if (!joined.empty() && joined.back() != std::filesystem::path::preferred_separator)
    joined += static_cast<char>(std::filesystem::path::preferred_separator);
  return joined + name;
}

std::filesystem::path absoluteOrAsGiven(const std::string& chosen) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(chosen, error);
  return error ? std::filesystem::path(chosen) : absolute;
}

} // namespace quelt::importing
