#include "import/run_file_reader.h"

#include "import/line_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>

namespace quelt::importing {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// A decimal number as written: all its digits as one integer (which holds up to 19 of them), how
// many there are, and the powers of ten that scale it.
struct Decimal {
  bool valid = false;
  bool negative = false;
  std::uint64_t mantissa = 0;
  std::size_t digits = 0;
  long long exponent = 0;   // as written after 'e'
  std::size_t fraction = 0; // digits after the point
  long long scale() const { return exponent - static_cast<long long>(fraction); }
};

// Reads the digits from text[i] on into mantissa; how many there were. Past 19 digits the
// mantissa wraps and is no longer used.
std::size_t readDigits(std::string_view text, std::size_t& i, std::uint64_t& mantissa) {
  const std::size_t first = i;
  for (; i < text.size() && isDigit(text[i]); ++i)
    mantissa = mantissa * 10 + static_cast<unsigned>(text[i] - '0');
  return i - first;
}

Decimal scanDecimal(std::string_view text) {
  Decimal d;
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  d.digits = readDigits(text, i, d.mantissa);
  if (i < n && text[i] == '.') {
    ++i;
    d.fraction = readDigits(text, i, d.mantissa);
    d.digits += d.fraction;
  }
  if (d.digits == 0) return d;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == n || !isDigit(text[i])) return d;
    for (; i < n && isDigit(text[i]); ++i)
      d.exponent = std::min(d.exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
    if (negative) d.exponent = -d.exponent;
  }
  d.valid = i == n;
  return d;
}

// The power of ten of the first non-zero digit of a well-formed decimal; none when every digit
// is zero.
std::optional<long long> leadingPower(std::string_view text, long long exponent) {
  const std::size_t end = std::min(text.find_first_of("eE"), text.size());
  const std::size_t first = text.find_first_of("123456789");
  if (first >= end) return std::nullopt;
  const auto point = static_cast<long long>(std::min(text.find('.'), end));
  const auto at = static_cast<long long>(first);
  return exponent + (at < point ? point - at - 1 : point - at);
}

// Powers of ten that doubles hold exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr long long kLargestExactPower = 22;
constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;

// Up to 2^53 and an exact power of ten: one multiplication or division rounds correctly, as the
// general conversion does. The usual field of a run file is read this way.
bool convertExactly(const Decimal& d, double& value) {
  const long long scale = d.scale();
  if (d.digits > 19 || d.mantissa > kLargestExactInteger || scale < -kLargestExactPower ||
      scale > kLargestExactPower)
    return false;
  const auto mantissa = static_cast<double>(d.mantissa);
  const double magnitude =
      scale < 0 ? mantissa / kExactPowersOfTen[-scale] : mantissa * kExactPowersOfTen[scale];
  value = d.negative ? -magnitude : magnitude;
  return true;
}

bool convertInGeneral(std::string_view text, const Decimal& d, double& value) {
  // The conversion takes no leading plus sign.
  const std::string_view number = text.front() == '+' ? text.substr(1) : text;
  double converted = 0;
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), converted);
  if (end != number.data() + number.size()) return false;
  if (error == std::errc::result_out_of_range) {
    // Too small to hold reads as zero; too large is no finite number.
    const std::optional<long long> power = leadingPower(text, d.exponent);
    if (!power || *power >= 0) return false;
    converted = 0.0;
  } else if (error != std::errc()) {
    return false;
  }
  if (!std::isfinite(converted)) return false;
  value = converted;
  return true;
}

} // namespace

bool parseNumberField(std::string_view field, double& value) {
  const std::string_view text = trimBlanks(field);
  const Decimal d = scanDecimal(text);
  return d.valid && (convertExactly(d, value) || convertInGeneral(text, d, value));
}

int parseNumberLine(std::string_view line, std::span<double, kMaxFields> values) {
  int count = 0;
  std::size_t start = 0;
  while (count < kMaxFields) {
    const std::size_t comma = line.find(',', start);
    const std::string_view field = line.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (!parseNumberField(field, values[static_cast<std::size_t>(count)])) break;
    ++count;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return count;
}

namespace {

// A line as the reader gives it: without the carriage return that ends it, when the whole line
// was kept, and no more than kMaxLineLength characters.
std::string_view visibleLine(const char* text, std::size_t kept, std::size_t length) {
  if (length == kept && kept > 0 && text[kept - 1] == '\r') --kept;
  return {text, std::min(kept, kMaxLineLength)};
}

} // namespace

bool LineReader::refill() {
  if (buffer_.empty()) return false;
  // A buffer with room to spare keeps kReadableFromLineStart bytes free at its end, so that every
  // line wholly inside a chunk has them readable after its start.
  const std::size_t room = buffer_.size() > kReadableFromLineStart
                               ? buffer_.size() - kReadableFromLineStart
                               : buffer_.size();
  const std::size_t got = source_.read(buffer_.first(room));
  if (got == 0) return false;
  position_ = 0;
  end_ = got;
  return true;
}

// Appends a piece of the current line to line_, as far as room is left; length_ counts it all.
void LineReader::keep(const char* text, std::size_t length) {
  // The first line may carry the byte-order mark in front of its characters.
  const std::size_t limit = kMaxLineLength + 1 + (atStart_ ? kByteOrderMark.size() : 0);
  const std::size_t taken = std::min(limit - std::min(kept_, limit), length);
  std::memcpy(line_ + kept_, text, taken);
  kept_ += taken;
  length_ += length;
}

// A line that ends inside the current chunk, given where it lies; false for the first line (it
// may carry the byte-order mark), a line running on into the next chunk, and a buffer too small
// to keep the readable bytes free.
bool LineReader::nextInChunk(std::string_view& line) {
  if (atStart_ || position_ >= end_ || buffer_.size() <= kReadableFromLineStart) return false;
  const char* start = buffer_.data() + position_;
  const auto* feed = static_cast<const char*>(std::memchr(start, '\n', end_ - position_));
  if (!feed) return false;
  const auto length = static_cast<std::size_t>(feed - start);
  position_ += length + 1;
  line = visibleLine(start, std::min(length, kMaxLineLength + 1), length);
  return true;
}

bool LineReader::next(std::string_view& line) {
  if (nextInChunk(line)) return true;
  kept_ = 0;
  length_ = 0;
  bool anything = false;
  bool endedByFeed = false;
  // A line may run over several chunks.
  while (position_ < end_ || refill()) {
    anything = true;
    const char* start = buffer_.data() + position_;
    const std::size_t available = end_ - position_;
    const auto* feed = static_cast<const char*>(std::memchr(start, '\n', available));
    const std::size_t length = feed ? static_cast<std::size_t>(feed - start) : available;
    keep(start, length);
    position_ += length;
    if (feed) {
      ++position_;
      endedByFeed = true;
      break;
    }
  }
  if (!anything) return false; // the last line of a source may lack its line feed
  const char* text = line_;
  if (atStart_) {
    atStart_ = false;
    if (kept_ >= kByteOrderMark.size() &&
        std::memcmp(line_, kByteOrderMark.data(), kByteOrderMark.size()) == 0) {
      text += kByteOrderMark.size();
      kept_ -= kByteOrderMark.size();
      length_ -= kByteOrderMark.size();
      if (length_ == 0 && !endedByFeed) return false; // nothing but the mark
    }
  }
  // Everything of a line up to 256 characters is kept, so its last character is a carriage
  // return ending the line exactly when the whole line fitted.
  line = visibleLine(text, kept_, length_);
  return true;
}

DataColumns readDataColumns(ChunkSource& source, int expectedCount, std::span<char> buffer) {
  DataColumns result;
  result.columns.resize(static_cast<std::size_t>(std::clamp(expectedCount, 0, kMaxFields)));
  DataLines& lines = result.lines;
  LineReader reader(source, buffer);
  LineNumbers numbers;
  std::array<double, kMaxFields> values{};
  std::string_view line;
  while (lines.count < data::kCapacity && reader.next(line)) {
    const int count = numbers.read(line, values);
    if (count != expectedCount) {
      ++lines.skippedByCount[static_cast<std::size_t>(std::clamp(count, 0, kMaxFields))];
      continue;
    }
    for (int f = 0; f < count; ++f)
      result.columns[static_cast<std::size_t>(f)].push_back(values[static_cast<std::size_t>(f)]);
    ++lines.count;
  }
  lines.reachedCapacity = lines.count >= data::kCapacity;
  return result;
}

DataLines readDataLines(ChunkSource& source, int expectedCount, int firstColumn,
                        data::RawColumns& into, std::span<char> buffer) {
  const DataColumns read = readDataColumns(source, expectedCount, buffer);
  for (std::size_t f = 0; f < read.columns.size(); ++f)
    std::copy(read.columns[f].begin(), read.columns[f].end(),
              into.columns[static_cast<std::size_t>(firstColumn) + f].begin());
  return read.lines;
}

DataLines readDataLines(std::istream& in, int expectedCount, int firstColumn,
                        data::RawColumns& into, std::span<char> buffer) {
  StreamChunks source(in);
  return readDataLines(source, expectedCount, firstColumn, into, buffer);
}

} // namespace quelt::importing
