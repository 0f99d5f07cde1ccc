/*
 * Tests three layers of reading a run file: splitting a line into numbers, cutting a byte stream
 * into lines, and gathering the lines of one width into columns. Small helpers run the parser or
 * the line reader to the end and copy the result into vectors, which are compared with tables of
 * cases. The last test sends one text through both a file and a stream and expects the same
 * columns from each.
 */
#include "import/run_file_reader.h"
#include "session/data_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::importing {
namespace {

// The parser fills a fixed array and returns how many slots it used, so only that many are copied;
// the untouched zeros behind them would otherwise pass for fields.
std::vector<double> numbersOf(std::string_view line) {
  std::array<double, kMaxFields> values{};
  const int count = parseNumberLine(line, values);
  return {values.begin(), values.begin() + count};
}

TEST(NumberLine, ReadsFiniteDecimalFieldsUpToTheFirstThatIsNot) {
  struct Case {
    std::string_view line;
    std::vector<double> numbers;
  };
  // Parsing stops at the first bad field and keeps what came before, so "5,nan,7" gives 5 alone
  // and the 7 is lost. Overflow ends the line in the same way, while underflow gives zero and goes
  // on. Fourteen good fields give twelve numbers.
  const Case cases[] = {
      {"1,2.5,-3,+4", {1, 2.5, -3, 4}},
      {" 1 ,\t2\t, 3 ", {1, 2, 3}},
      {"1.,.5,1e3,2E-2,-0.0e+1", {1, 0.5, 1000, 0.02, 0}},
      {"0001.2500", {1.25}},
      {"1,2,3,", {1, 2, 3}}, // the empty field after the last comma is no number
      {"1,,3", {1}},
      {"", {}},
      {"time,A,B,temp", {}},
      {"5,12abc,7", {5}},
      {"5,0x10,7", {5}},
      {"5,nan,7", {5}},
      {"5,NaN,7", {5}},
      {"5,inf,7", {5}},
      {"5,-infinity,7", {5}},
      {"5,1e999,7", {5}},
      {"5,-1e999,7", {5}},
      {"5,1e-999,7", {5, 0, 7}}, // too small to hold reads as zero
      {"5,0e999999999999,7", {5, 0, 7}},
      {"5,--5,7", {5}},
      {"5,+-5,7", {5}},
      {"5,.,7", {5}},
      {"5,1e,7", {5}},
      {"5,1e+,7", {5}},
      {"5,1 2,7", {5}},
      {"5,1.2.3,7", {5}},
      {"5,1\r", {5}}, // a carriage return inside a line is no blank
      {std::string_view("5,\0"
                        "1,7",
                        6),
       {5}},
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"1,2,3,4,5,6,7,8,9,10,11,12,x", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    EXPECT_EQ(numbersOf(c.line), c.numbers);
  }
  EXPECT_DOUBLE_EQ(numbersOf("1.7976931348623157e308")[0], 1.7976931348623157e308);
  EXPECT_DOUBLE_EQ(numbersOf("123456.789e-3")[0], 123.456789);
}

TEST(NumberLine, ConvertsEveryDecimalAsTheStandardConversionDoes) {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-20, 20), precision(0, 18);
  // The longest text is -1e20 with 18 decimals: sign, 21 digits, point, 18 decimals and the ending
  // null make 42 characters.
  char text[64];
  for (int trial = 0; trial < 20000; ++trial) {
    const double v = mantissa(random) * std::pow(10.0, exponent(random));
    const int digits = precision(random);
    std::snprintf(text, sizeof text, trial % 3 ? "%.*f" : "%.*e", digits, v);
    double expected = 0;
    // The printed text is converted, not v, because rounding to few digits has changed the value.
    std::from_chars(text, text + std::strlen(text), expected);
    double parsed = 0;
    ASSERT_TRUE(parseNumberField(text, parsed)) << text;
    ASSERT_EQ(parsed, expected) << text;
  }
}

std::vector<std::string> linesOf(const std::string& text, std::size_t bufferSize) {
  std::istringstream in(text);
  // The buffer size bounds how many bytes one read can bring, which lets a test place chunk
  // borders inside a mark or a line ending.
  std::vector<char> buffer(bufferSize);
  StreamChunks source(in);
  LineReader reader(source, buffer);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.next(line))
    lines.emplace_back(line);
  return lines;
}

TEST(LineReader, SplitsAtLineFeedsWhateverTheChunkSize) {
  const std::string longLine(10000, 'x');
  struct Case {
    std::string name;
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"lf", "a\nb\n", {"a", "b"}},
      {"no final lf", "a\nb", {"a", "b"}},
      {"crlf", "a\r\nb\r\n\r\n", {"a", "b", ""}},
      {"cr only", "a\rb\rc\r", {"a\rb\rc"}},
      {"lone cr inside", "a\rb\n", {"a\rb"}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "1,2\n3\n",
       {"1,2", "3"}},
      {"mark only", "\xEF\xBB\xBF", {}},
      {"mark not at start",
       "a\n\xEF\xBB\xBF"
       "b\n",
       {"a", "\xEF\xBB\xBF"
             "b"}},
      {"empty", "", {}},
      {"blank lines", "\n\n", {"", ""}},
      {"long line", longLine + "9,9\nnext\n", {std::string(255, 'x'), "next"}},
      {"256 with cr", std::string(255, 'y') + "\r\nz", {std::string(255, 'y'), "z"}},
      {"254 with cr", std::string(254, 'y') + "\r\nz", {std::string(254, 'y'), "z"}},
      {"nul bytes",
       std::string("1\0"
                   "2\n3",
                   5),
       {std::string("1\0"
                    "2",
                    3),
        "3"}},
  };
  for (const Case& c : cases) {
    // Sizes 1 and 2 split the three-byte mark, size 1 parts every CR from its LF, and 65536 takes
    // each whole text at once.
    for (std::size_t size : {1u, 2u, 3u, 7u, 256u, 65536u}) {
      SCOPED_TRACE(c.name + " buffer " + std::to_string(size));
      EXPECT_EQ(linesOf(c.text, size), c.lines);
    }
  }
}

TEST(DataLines, CountsOnlyLinesOfTheExpectedWidth) {
  std::array<char, 64> buffer{};
  std::istringstream in("t,a\n1,2,3\n4,5\n6\n7,8,9,10\n\n11,12,nan\n13,14,15");
  StreamChunks source(in);
  const DataColumns read = readDataColumns(source, 3, buffer);
  // Only "1,2,3" and the unended "13,14,15" hold three numbers; "11,12,nan" counts as two and
  // "7,8,9,10" as four.
  EXPECT_EQ(read.lines.count, 2);
  EXPECT_FALSE(read.lines.reachedCapacity);
  ASSERT_EQ(read.columns.size(), 3u);
  EXPECT_EQ(read.columns[0], (std::vector<double>{1, 13}));
  EXPECT_EQ(read.columns[2], (std::vector<double>{3, 15}));
}

namespace fs = std::filesystem;

// The file source reads what the stream reads, and opens nothing but a regular file.
TEST(FileChunks, ReadsARegularFileAsAStreamDoes) {
  const fs::path dir =
      fs::temp_directory_path() / ("quelt-file-chunks-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "run.csv";
  std::string text;
  // Each seventh line ends in x and so has two numbers: 429 of the 3000 drop out and 2571 stay.
  for (int i = 0; i < 3000; ++i)
    text +=
        std::to_string(i) + "," + std::to_string(i * 0.25) + (i % 7 == 0 ? ",x\n" : ",-3e2\r\n");
  // The temporary stream closes at the end of this statement, so the whole text is written out
  // before the file is opened for reading.
  std::ofstream(file, std::ios::binary) << text;

  FileChunks chunks;
  ASSERT_TRUE(chunks.open(file.string()));
  std::vector<char> buffer(4096), streamBuffer(4096);
  const DataColumns fromFile = readDataColumns(chunks, 3, buffer);
  std::istringstream in(text);
  StreamChunks stream(in);
  const DataColumns fromStream = readDataColumns(stream, 3, streamBuffer);
  EXPECT_EQ(fromFile.lines.count, fromStream.lines.count);
  // Two empty results would be equal too; this count rules that out.
  EXPECT_GT(fromFile.lines.count, 2000);
  EXPECT_EQ(fromFile.columns, fromStream.columns);
  std::array<char, 16> rest{};
  EXPECT_EQ(chunks.read(rest), 0u); // read to the end

  // Opening a pipe for reading normally waits for a writer, and none exists here, so a plain open
  // would hang the test.
  const fs::path pipe = dir / "pipe.csv";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const fs::path& path : {pipe, dir, dir / "missing.csv", fs::path()}) {
    SCOPED_TRACE(path.string());
    FileChunks refused;
    EXPECT_FALSE(refused.open(path.string())); // returns at once, even for the pipe
    EXPECT_EQ(refused.read(rest), 0u);
  }
  fs::remove_all(dir);
}

} // namespace
} // namespace quelt::importing
