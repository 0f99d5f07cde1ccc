#pragma once

// The fast path of the run-file reader on processors with SSE2 (built with QUELT_SIMD): the
// numbers of a line, read as parseNumberLine reads them, bit for bit.

#include "import/run_file_reader.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace quelt::importing::sse2 {

// read() looks at up to 72 bytes from the start of a line: LineReader's lines have them.
static_assert(kReadableFromLineStart >= 72);

// Lines of a run mostly repeat the layout of the line before: the same characters where the
// commas and decimal points are, digits everywhere else. The layout of a line of nothing but
// digits, points and commas, shorter than 64 characters, is found from one look at its bytes;
// a line in the layout of the one before needs no more than its fields converted where they
// are, eight digits at a time. Every other line is read by parseNumberLine.
class LineNumbers {
public:
  // As parseNumberLine; kReadableFromLineStart bytes from line.data() on must be readable.
  int read(std::string_view line, std::span<double, kMaxFields> values);

private:
  // One field: where its digits are, as many as the exact conversion takes (15 at most).
  struct Field {
    std::uint8_t start = 0;          // first digit
    std::uint8_t wholeDigits = 0;    // before the point
    std::uint8_t fractionStart = 0;  // first digit after the point
    std::uint8_t fractionDigits = 0; // after the point
    // Eight digits or fewer: the bytes of the digits before the point in the eight bytes from
    // the start, the point taken out by reading those after it from one byte further on.
    bool fitsOneWord = false;
    std::uint64_t wholeBytes = 0; // mask of the bytes before the point
  };
  struct Layout {
    std::size_t length = 64; // none yet: every line with a layout is shorter
    std::uint64_t commas = 0;
    std::uint64_t points = 0;
    int count = 0;
    std::array<Field, kMaxFields> fields{};
  };

  bool takeLayout(std::size_t length, std::uint64_t commas, std::uint64_t points);
  static std::uint64_t oneWordOfDigits(const char* line, const Field& field);
  int readFields(const char* line, std::span<double, kMaxFields> values) const;

  Layout layout_;
};

} // namespace quelt::importing::sse2
