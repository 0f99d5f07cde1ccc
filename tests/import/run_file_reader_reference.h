#pragma once

// The run-file reader as it was before it read lines in place and fields sixteen bytes at a
// time: a stream read in chunks, every line copied into a line buffer, every field found with
// find, trimmed and converted on its own. Kept word for word as the reference the faster reader
// must agree with, bit for bit.

#include "data/data_store.h"
#include "import/run_file_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <istream>
#include <span>
#include <string_view>
#include <system_error>

namespace quelt::importing::reference {

class LineReader {
public:
  LineReader(std::istream& in, std::span<char> buffer);

  // The next line, valid until the following call; false at the end of the stream or on a read
  // error.
  bool next(std::string_view& line);

private:
  bool refill();
  void keep(const char* text, std::size_t length);

  std::istream& in_;
  std::span<char> buffer_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool atStart_ = true;
  static constexpr std::array<char, 3> kByteOrderMark{'\xEF', '\xBB', '\xBF'};
  // One character more than a line may have, so that a carriage return right after the 255th
  // character can still be told apart from one that ends the line; and room for the mark.
  char line_[kMaxLineLength + 1 + kByteOrderMark.size()] = {};
  std::size_t kept_ = 0;
  std::size_t length_ = 0;
};

inline bool isBlank(char c) {
  return c == ' ' || c == '\t';
}
inline bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

inline std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// The shape of a decimal number, checked before it is converted. decimalExponent is the power of
// ten of its first significant digit, which tells an underflow from an overflow when the
// conversion reports the value out of range.
struct DecimalShape {
  bool valid = false;
  bool allZero = true;
  long long decimalExponent = 0;
};

inline DecimalShape shapeOf(std::string_view text) {
  DecimalShape shape;
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  long long integerDigits = 0;        // significant digits before the point
  long long leadingFractionZeros = 0; // zeros after the point before the first significant digit
  std::size_t digits = 0;
  for (; i < n && isDigit(text[i]); ++i, ++digits) {
    if (text[i] != '0') shape.allZero = false;
    if (!shape.allZero) ++integerDigits;
  }
  if (i < n && text[i] == '.') {
    ++i;
    for (; i < n && isDigit(text[i]); ++i, ++digits) {
      if (shape.allZero && text[i] == '0') ++leadingFractionZeros;
      if (text[i] != '0') shape.allZero = false;
    }
  }
  if (digits == 0) return shape;
  long long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == n || !isDigit(text[i])) return shape;
    for (; i < n && isDigit(text[i]); ++i)
      exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
    if (negative) exponent = -exponent;
  }
  if (i != n) return shape;
  shape.valid = true;
  shape.decimalExponent =
      integerDigits > 0 ? exponent + integerDigits - 1 : exponent - leadingFractionZeros - 1;
  return shape;
}

// Plain decimals without exponent and with at most 15 digits, the usual field of a run file, in
// one pass: the digits form an integer below 2^53 and the power of ten is exact, so the one
// division rounds correctly, as the general conversion does. Anything else is left to it.
inline bool convertPlainDecimal(std::string_view text, double& value) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr int kMaxDigits = 15;
  long long digits = 0;
  int totalDigits = 0;
  int fractionDigits = 0;
  for (; i < n && isDigit(text[i]); ++i) {
    if (++totalDigits > kMaxDigits) return false;
    digits = digits * 10 + (text[i] - '0');
  }
  if (i < n && text[i] == '.') {
    for (++i; i < n && isDigit(text[i]); ++i, ++fractionDigits) {
      if (++totalDigits > kMaxDigits) return false;
      digits = digits * 10 + (text[i] - '0');
    }
  }
  if (i != n || totalDigits == 0) return false;
  const double magnitude = static_cast<double>(digits) / kPowersOfTen[fractionDigits];
  value = negative ? -magnitude : magnitude;
  return true;
}

inline bool parseNumberField(std::string_view field, double& value) {
  const std::string_view text = trimBlanks(field);
  if (convertPlainDecimal(text, value)) return true;
  const DecimalShape shape = shapeOf(text);
  if (!shape.valid) return false;
  // The conversion takes no leading plus sign.
  const std::string_view digits = text.front() == '+' ? text.substr(1) : text;
  double converted = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), converted);
  if (end != digits.data() + digits.size()) return false;
  if (error == std::errc::result_out_of_range) {
    // Too small to hold reads as zero; too large is no finite number.
    if (shape.allZero || shape.decimalExponent >= 0) return false;
    converted = 0.0;
  } else if (error != std::errc()) {
    return false;
  }
  if (!std::isfinite(converted)) return false;
  value = converted;
  return true;
}

inline int parseNumberLine(std::string_view line, std::span<double, kMaxFields> values) {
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

inline LineReader::LineReader(std::istream& in, std::span<char> buffer)
    : in_(in), buffer_(buffer) {}

inline bool LineReader::refill() {
  if (buffer_.empty() || !in_.good()) return false;
  in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  const std::streamsize got = in_.gcount();
  if (in_.bad() || got <= 0) return false;
  position_ = 0;
  end_ = static_cast<std::size_t>(got);
  return true;
}

inline void LineReader::keep(const char* text, std::size_t length) {
  // The first line may carry the byte-order mark in front of its characters.
  const std::size_t limit = kMaxLineLength + 1 + (atStart_ ? kByteOrderMark.size() : 0);
  const std::size_t taken = std::min(limit - std::min(kept_, limit), length);
  std::memcpy(line_ + kept_, text, taken);
  kept_ += taken;
  length_ += length;
}

inline bool LineReader::next(std::string_view& line) {
  kept_ = 0;
  length_ = 0;
  bool anything = false;
  bool endedByFeed = false;
  for (;;) {
    if (position_ == end_ && !refill()) break;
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
  if (!anything) return false; // the last line of a stream may lack its line feed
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
  if (length_ == kept_ && kept_ > 0 && text[kept_ - 1] == '\r') --kept_;
  line = std::string_view(text, std::min(kept_, kMaxLineLength));
  return true;
}

inline DataLines readDataLines(std::istream& in, int expectedCount, int firstColumn,
                               data::RawColumns& into, std::span<char> buffer) {
  DataLines result;
  LineReader reader(in, buffer);
  std::array<double, kMaxFields> values{};
  std::string_view line;
  while (reader.next(line)) {
    const int count = parseNumberLine(line, values);
    if (count == expectedCount) {
      for (int f = 0; f < count; ++f)
        into.at(firstColumn + f, result.count) = values[static_cast<std::size_t>(f)];
      ++result.count;
    }
    if (result.count >= data::kCapacity) {
      result.reachedCapacity = true;
      break;
    }
  }
  return result;
}

} // namespace quelt::importing::reference
