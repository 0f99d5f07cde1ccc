#pragma once

// The one place the reader's fast path is chosen: the numbers of a line read by the SSE2 code
// where it was built (QUELT_SIMD on an x86-64 processor), by parseNumberLine everywhere else.
// Both give the same numbers bit for bit.

#include "import/run_file_reader.h"

#if QUELT_SSE2
#include "import/run_file_reader_sse2.h"
#endif

#include <span>
#include <string_view>

namespace quelt::importing {

#if QUELT_SSE2
using LineNumbers = sse2::LineNumbers;
#else
struct LineNumbers {
  int read(std::string_view line, std::span<double, kMaxFields> values) {
    return parseNumberLine(line, values);
  }
};
#endif

} // namespace quelt::importing
