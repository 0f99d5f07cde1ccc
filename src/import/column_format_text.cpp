/*
 * Reads a column format from left to right: a real number, a comma, a whole number, a bar, a whole
 * number, a colon, then up to kLocations whole numbers parted by commas. One Scanner holds the
 * position, and each successful read moves it past what was taken. Parsing stops at the first
 * element that does not fit but keeps the fields read before it, so a caller must test which ones
 * are set.
 */
#include "import/column_format_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace quelt::importing {

namespace {

// Reads the elements of the text one after another, as a formatted scan does.
class Scanner {
public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // Blanks are not skipped here, only before numbers: "1, 2" reads on, while "1 ,2" stops at the
  // blank.
  bool literal(char c) {
    if (position_ < text_.size() && text_[position_] == c) {
      ++position_;
      return true;
    }
    return false;
  }

  std::optional<double> real() {
    skipWhiteSpace();
    std::size_t start = position_;
    // The conversion takes a minus sign but no plus sign.
    if (start < text_.size() && text_[start] == '+') {
      ++start;
      if (start < text_.size() && text_[start] == '-') return std::nullopt;
    }
    double value = 0;
    const char* first = text_.data() + start;
    const char* last = text_.data() + text_.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (end == first) return std::nullopt;
    // The position moves on even when the number is out of range, so the elements after it are
    // still read.
    position_ = static_cast<std::size_t>(end - text_.data());
    // Out of range: no usable scale, which the check refuses.
    if (error == std::errc::result_out_of_range) return std::numeric_limits<double>::quiet_NaN();
    return value;
  }

  std::optional<int> integer() {
    skipWhiteSpace();
    std::size_t i = position_;
    bool negative = false;
    if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) negative = text_[i++] == '-';
    const std::size_t digitsStart = i;
    std::int64_t magnitude = 0;
    // One above the largest int, because the smallest int has that magnitude. Capping at each
    // digit keeps a long run of digits from overflowing the 64-bit sum.
    constexpr std::int64_t kCeiling = std::int64_t{std::numeric_limits<int>::max()} + 1;
    for (; i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; ++i)
      magnitude = std::min(magnitude * 10 + (text_[i] - '0'), kCeiling);
    if (i == digitsStart) return std::nullopt;
    position_ = i;
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
  }

private:
  void skipWhiteSpace() {
    while (position_ < text_.size() &&
           (text_[position_] == ' ' || (text_[position_] >= '\t' && text_[position_] <= '\r')))
      ++position_;
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

} // namespace

ColumnFormatText parseColumnFormat(std::string_view text) {
  ColumnFormatText format;
  Scanner scan(text);
  format.timeScale = scan.real();
  if (!format.timeScale || !scan.literal(',')) return format;
  format.columns = scan.integer();
  if (!format.columns || !scan.literal('|')) return format;
  format.negativeColumns = scan.integer();
  if (!format.negativeColumns || !scan.literal(':')) return format;
  // "1,4|0:1,2,x" stores the locations 1 and 2 and leaves locationCount at 2; the failed third
  // read ends the loop without discarding them.
  for (int l = 0; l < kLocations; ++l) {
    if (l > 0 && !scan.literal(',')) break;
    const std::optional<int> location = scan.integer();
    if (!location) break;
    format.locations[static_cast<std::size_t>(l)] = *location;
    format.locationCount = l + 1;
  }
  return format;
}

} // namespace quelt::importing
