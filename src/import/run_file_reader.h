#pragma once

// Reading run and negative files: lines of bounded length, each read as comma-separated numbers.
// Nothing here touches the panels, so the reader can be driven on its own (tests, fuzzing).

#include "data/data_store.h"
#include "files/descriptor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::importing {

inline constexpr int kMaxFields = 12;              // only the first 12 numbers of a line count
inline constexpr std::size_t kMaxLineLength = 255; // only the first 255 characters of a line
// A run of 32,000 lines is a few megabytes: a file larger than this is no run file and is not
// opened (a sparse file of many gigabytes would otherwise be read to its end).
inline constexpr std::uint64_t kMaxRunFileBytes = std::uint64_t{256} << 20;

// Reads one field: a finite decimal number (optional sign, digits with an optional decimal point,
// optional exponent) with spaces or tabs around it. Anything else ("12abc", "0x10", "nan", "inf",
// "1e999", an empty field) is not a number. A value too small for a double reads as 0.
bool parseNumberField(std::string_view field, double& value);

// Reads a line's comma-separated numbers from its start into values, stopping at the first field
// that is not a number and after the twelfth. Returns how many were read.
int parseNumberLine(std::string_view line, std::span<double, kMaxFields> values);

// Where the reader's chunks come from: a stream, or a file read straight into the caller's buffer.
class ChunkSource {
public:
  // Fills the start of buffer; how many bytes it took, 0 at the end or on a read error.
  virtual std::size_t read(std::span<char> buffer) = 0;

protected:
  ChunkSource() = default;
  ChunkSource(const ChunkSource&) = default;
  ChunkSource& operator=(const ChunkSource&) = default;
  ~ChunkSource() = default;
};

// A stream read as it is (tests and fuzzing read strings this way).
class StreamChunks final : public ChunkSource {
public:
  explicit StreamChunks(std::istream& in) : in_(in) {}
  std::size_t read(std::span<char> buffer) override;

private:
  std::istream& in_;
};

// A regular file of at most kMaxRunFileBytes opened for reading by chunks; closed when it goes.
// Nothing else opens: a folder, a device, a pipe or a larger file counts as a file that cannot be
// opened, and opening never waits on a pipe. A file that grows while it is read is read up to
// the limit.
class FileChunks final : public ChunkSource {
public:
  FileChunks() = default;
  FileChunks(const FileChunks&) = delete;
  FileChunks& operator=(const FileChunks&) = delete;
  ~FileChunks();

  bool open(const std::string& path);
  void close();
  std::size_t read(std::span<char> buffer) override;

private:
  files::Descriptor descriptor_;
  std::uint64_t unread_ = 0; // bytes the limit still allows
  bool ended_ = false;       // the end or a read error was met: nothing more is read
};

// Splits a byte source into lines. A line ends at a line feed; a carriage return just before it
// is not part of the line, and a UTF-8 byte-order mark at the very start of the source is
// skipped. Only the first 255 characters of a line are kept; the rest of a longer line is passed
// over, never read as the next line. The source is read in chunks through the caller's buffer.
// A line lies at the start of at least kReadableFromLineStart readable bytes (the rest of them
// stale): a line wholly inside a chunk is given where it lies, the others from a copy.
inline constexpr std::size_t kReadableFromLineStart = kMaxLineLength + 1;
class LineReader {
public:
  LineReader(ChunkSource& source, std::span<char> buffer) : source_(source), buffer_(buffer) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, valid until the following call; false at the end of the source or on a read
  // error.
  bool next(std::string_view& line);

private:
  bool refill();
  void keep(const char* text, std::size_t length);
  bool nextInChunk(std::string_view& line);

  ChunkSource& source_;
  std::span<char> buffer_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool atStart_ = true;
  static constexpr std::array<char, 3> kByteOrderMark{'\xEF', '\xBB', '\xBF'};
  // One character more than a line may have, so that a carriage return right after the 255th
  // character can still be told apart from one that ends the line; and room for the mark.
  char line_[kReadableFromLineStart + kByteOrderMark.size()] = {};
  std::size_t kept_ = 0;   // characters of the current line in line_
  std::size_t length_ = 0; // characters of the current line in the source
};

// What reading one file gave.
struct DataLines {
  int count = 0;                // data lines stored
  bool reachedCapacity = false; // reading stopped at 32,000 data lines
  // The lines passed over, by how many numbers they hold (0 for headers and blank lines).
  std::array<int, kMaxFields + 1> skippedByCount{};
};

// Reads data lines into columns: a line whose number count equals expectedCount adds field f to
// column f and counts; every other line is skipped. Stops at the end of the source, on a read
// error, or when 32,000 lines have counted.
struct DataColumns {
  DataLines lines;
  std::vector<std::vector<double>> columns; // expectedCount columns of lines.count readings
};
DataColumns readDataColumns(ChunkSource& source, int expectedCount, std::span<char> buffer);

// Reads data lines into the raw column array: a line whose number count equals expectedCount
// stores field f at line index r in column firstColumn + f and counts; every other line is
// skipped. Stops at the end of the source, on a read error, or when 32,000 lines have counted.
DataLines readDataLines(ChunkSource& source, int expectedCount, int firstColumn,
                        data::RawColumns& into, std::span<char> buffer);
DataLines readDataLines(std::istream& in, int expectedCount, int firstColumn,
                        data::RawColumns& into, std::span<char> buffer);

} // namespace quelt::importing
