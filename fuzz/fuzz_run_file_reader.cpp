// The run-file reader on its own: lines of bounded length, each read as comma-separated numbers.
// The first input byte picks the chunk size of the reader (so that line ends fall on every
// position of a chunk) and the column count a data line must have; the rest is the file.

#include "data/limits.h"
#include "fuzz_program.h"
#include "import/line_numbers.h"
#include "import/run_file_reader.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quelt;
using fuzz::require;

// The numbers of a line, and the reader's own way of taking them (its fast path where one is
// built) giving the same ones bit for bit.
void checkNumberLine(std::string_view line, importing::LineNumbers& numbers) {
  std::array<double, importing::kMaxFields> values{}, taken{};
  const int count = importing::parseNumberLine(line, values);
  require(count >= 0 && count <= importing::kMaxFields, "number count out of 0..12");
  for (int f = 0; f < count; ++f)
    require(std::isfinite(values[static_cast<std::size_t>(f)]), "a non-finite number was read");
  require(numbers.read(line, taken) == count, "the reader's own way counts other numbers");
  for (int f = 0; f < count; ++f)
    require(std::bit_cast<std::uint64_t>(taken[static_cast<std::size_t>(f)]) ==
                std::bit_cast<std::uint64_t>(values[static_cast<std::size_t>(f)]),
            "the reader's own way reads other numbers");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = 1 + (data[0] & 0x7F); // 1 .. 128 bytes per read
  const int expected = 1 + (data[0] >> 4) % importing::kMaxFields;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  // Line by line: no line longer than 255 characters, none holding a line feed, and the same
  // lines whatever the chunk size.
  std::vector<std::string> lines;
  {
    std::istringstream in(text);
    importing::StreamChunks source(in);
    std::vector<char> buffer(chunk);
    importing::LineReader reader(source, buffer);
    importing::LineNumbers numbers;
    std::string_view line;
    while (reader.next(line)) {
      require(line.size() <= importing::kMaxLineLength, "a line longer than 255 characters");
      require(line.find('\n') == std::string_view::npos, "a line holding a line feed");
      checkNumberLine(line, numbers);
      lines.emplace_back(line);
      require(lines.size() <= text.size() + 1, "more lines than bytes");
    }
  }
  {
    std::istringstream in(text);
    importing::StreamChunks source(in);
    std::array<char, 4096> buffer{};
    importing::LineReader reader(source, buffer);
    importing::LineNumbers numbers;
    std::string_view line;
    std::size_t i = 0;
    while (reader.next(line)) {
      require(i < lines.size() && line == lines[i], "lines depend on the chunk size");
      // Here most lines are given where they lie in the buffer, stale bytes after them.
      checkNumberLine(line, numbers);
      ++i;
    }
    require(i == lines.size(), "line count depends on the chunk size");
  }

  // Whole file into columns: never more than 32,000 lines, only finite values.
  std::istringstream in(text);
  importing::StreamChunks source(in);
  std::vector<char> buffer(chunk);
  const importing::DataColumns read = importing::readDataColumns(source, expected, buffer);
  require(read.lines.count >= 0 && read.lines.count <= data::kCapacity,
          "data line count out of range");
  require(read.lines.count <= static_cast<int>(lines.size()), "more data lines than lines");
  for (const auto& column : read.columns)
    for (double v : column)
      require(std::isfinite(v), "a non-finite value was stored");

  // Again through a buffer large enough to hold most lines whole: the same data lines, the same
  // values bit for bit.
  std::istringstream again(text);
  importing::StreamChunks againSource(again);
  std::array<char, 4096> wholeChunk{};
  const importing::DataColumns readWhole =
      importing::readDataColumns(againSource, expected, wholeChunk);
  require(readWhole.lines.count == read.lines.count &&
              readWhole.lines.reachedCapacity == read.lines.reachedCapacity,
          "data lines depend on the chunk size");
  for (std::size_t f = 0; f < read.columns.size(); ++f)
    for (std::size_t r = 0; r < read.columns[f].size(); ++r)
      require(std::bit_cast<std::uint64_t>(readWhole.columns[f][r]) ==
                  std::bit_cast<std::uint64_t>(read.columns[f][r]),
              "values depend on the chunk size");
  return 0;
}
