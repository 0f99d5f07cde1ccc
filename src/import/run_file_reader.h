#pragma once

// Reading run and negative files: lines of bounded length, each read as comma-separated numbers.
// Nothing here touches the panels, so the reader can be driven on its own (tests, fuzzing).

#include "data/data_store.h"

#include <array>
#include <cstddef>
#include <istream>
#include <span>
#include <string_view>

namespace quelt::importing {

inline constexpr int kMaxFields = 12;              // only the first 12 numbers of a line count
inline constexpr std::size_t kMaxLineLength = 255; // only the first 255 characters of a line

// Reads one field: a finite decimal number (optional sign, digits with an optional decimal point,
// optional exponent) with spaces or tabs around it. Anything else ("12abc", "0x10", "nan", "inf",
// "1e999", an empty field) is not a number. A value too small for a double reads as 0.
bool parseNumberField(std::string_view field, double& value);

// Reads a line's comma-separated numbers from its start into values, stopping at the first field
// that is not a number and after the twelfth. Returns how many were read.
int parseNumberLine(std::string_view line, std::span<double, kMaxFields> values);

// Splits a stream into lines. A line ends at a line feed; a carriage return just before it is not
// part of the line, and a UTF-8 byte-order mark at the very start of the stream is skipped. Only
// the first 255 characters of a line are kept; the rest of a longer line is passed over, never
// read as the next line. The stream is read in chunks through the caller's buffer.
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

// What reading one file gave.
struct DataLines {
  int count = 0;                // data lines stored
  bool reachedCapacity = false; // reading stopped at 32,000 data lines
};

// Reads data lines into the raw column array: a line whose number count equals expectedCount
// stores field f at line index r in column firstColumn + f and counts; every other line is
// skipped. Stops at the end of the stream, on a read error, or when 32,000 lines have counted.
DataLines readDataLines(std::istream& in, int expectedCount, int firstColumn,
                        data::RawColumns& into, std::span<char> buffer);

} // namespace quelt::importing
