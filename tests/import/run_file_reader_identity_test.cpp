// The reader against the reader it replaced (kept word for word in run_file_reader_reference.h):
// the same lines, the same numbers bit for bit, the same data lines counted, whatever the text
// and whatever the chunk size.

#include "data/data_store.h"
#include "import/run_file_reader.h"
#include "run_file_reader_reference.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace quelt::importing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace std::string_view_literals;

// Bit patterns, so that -0 and 0 differ and any rounding difference shows.
std::vector<std::uint64_t> bitsOf(std::span<const double> values) {
  std::vector<std::uint64_t> bits;
  for (double v : values)
    bits.push_back(std::bit_cast<std::uint64_t>(v));
  return bits;
}

// Both readers' numbers of one line, the whole value array included: fields that are not
// numbers must leave their slots as they were.
void expectSameNumbers(std::string_view line) {
  std::array<double, kMaxFields> values{}, expected{};
  values.fill(-7.5);
  expected.fill(-7.5);
  ASSERT_EQ(parseNumberLine(line, values), reference::parseNumberLine(line, expected));
  ASSERT_EQ(bitsOf(values), bitsOf(expected));
}

std::vector<std::string> newLines(const std::string& text, std::size_t bufferSize) {
  std::istringstream in(text);
  std::vector<char> buffer(bufferSize);
  LineReader reader(in, buffer);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.next(line))
    lines.emplace_back(line);
  return lines;
}

std::vector<std::string> referenceLines(const std::string& text, std::size_t bufferSize) {
  std::istringstream in(text);
  std::vector<char> buffer(bufferSize);
  reference::LineReader reader(in, buffer);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.next(line))
    lines.emplace_back(line);
  return lines;
}

// The raw columns each reader fills, set to a pattern first so that a stray store shows.
data::RawColumns& newColumns() {
  static data::RawColumns columns;
  return columns;
}
data::RawColumns& referenceColumns() {
  static data::RawColumns columns;
  return columns;
}

void fillPattern(data::RawColumns& columns, int rows) {
  for (auto& column : columns.columns)
    std::fill(column.begin(), column.begin() + rows, -1234.5);
}

// Reads text as data lines with both readers and compares what they stored, row by row and one
// row past the last, in the columns a line of expectedCount numbers at firstColumn can reach.
void expectSameDataLines(const std::string& text, int expectedCount, std::size_t bufferSize) {
  constexpr int firstColumn = 3;
  const int rows = std::min<int>(data::kCapacity,
                                 static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 2);
  fillPattern(newColumns(), rows);
  fillPattern(referenceColumns(), rows);
  std::vector<char> newBuffer(bufferSize), referenceBuffer(bufferSize);
  std::istringstream newIn(text), referenceIn(text);
  const DataLines got = readDataLines(newIn, expectedCount, firstColumn, newColumns(), newBuffer);
  const DataLines expected = reference::readDataLines(referenceIn, expectedCount, firstColumn,
                                                      referenceColumns(), referenceBuffer);
  ASSERT_EQ(got.count, expected.count);
  ASSERT_EQ(got.reachedCapacity, expected.reachedCapacity);
  const auto checked = static_cast<std::size_t>(std::min(got.count + 1, rows));
  for (int c = firstColumn; c < firstColumn + kMaxFields; ++c) {
    const auto column = static_cast<std::size_t>(c);
    const std::vector<std::uint64_t> gotBits =
        bitsOf(std::span(newColumns().columns[column]).first(checked));
    const std::vector<std::uint64_t> expectedBits =
        bitsOf(std::span(referenceColumns().columns[column]).first(checked));
    const auto [differs, _] = std::mismatch(gotBits.begin(), gotBits.end(), expectedBits.begin());
    ASSERT_TRUE(differs == gotBits.end())
        << "column " << c << " row " << (differs - gotBits.begin()) << ": "
        << newColumns().at(c, static_cast<int>(differs - gotBits.begin())) << " instead of "
        << referenceColumns().at(c, static_cast<int>(differs - gotBits.begin()));
  }
}

// Chunk sizes around line lengths, the room the whole-line reading needs, and the loader's.
constexpr std::size_t kBufferSizes[] = {1, 2, 3, 7, 31, 64, 79, 80, 81, 97, 256, 4096, 65536};

void expectSameReading(const std::string& text, std::initializer_list<int> expectedCounts) {
  for (std::size_t size : kBufferSizes) {
    SCOPED_TRACE("buffer " + std::to_string(size));
    ASSERT_EQ(newLines(text, size), referenceLines(text, size));
    for (int expected : expectedCounts) {
      SCOPED_TRACE("expected count " + std::to_string(expected));
      expectSameDataLines(text, expected, size);
    }
  }
}

const std::vector<std::string>& trickyLines() {
  static const std::vector<std::string> lines = {
      "",
      "499.500,17800,9391,64.94",
      "0.000,18000,9502,25.06",
      "15999.500,49800,41260,65.00",
      "1,2.5,-3,+4",
      " 1 ,\t2\t, 3 ",
      "1.,.5,1e3,2E-2,-0.0e+1",
      "5.,.5,0.,.0,-0,+0,-0.0",
      "0001.2500,00000000,0.00000001",
      "12345678,1234567.8,.12345678,123456789,12345678.9",
      "123456789012345,1234567890123456,12345678.9012345,1.23456789012345",
      "123456789012345.,.123456789012345,0.123456789012345,00000000000000001",
      "9007199254740993,9007199254740992.5,18446744073709551616",
      "1,2,3,",
      "1,,3",
      ",1",
      ".",
      "..",
      "1..2",
      "1.2.3",
      "time,A,B,temp",
      "5,12abc,7",
      "5,0x10,7",
      "5,nan,7",
      "5,NaN,7",
      "5,inf,7",
      "5,-infinity,7",
      "5,1e999,7",
      "5,-1e999,7",
      "5,1e-999,7",
      "5,0e999999999999,7",
      "5,4.9e-324,2.4e-324,2.5e-324,1e-400",
      "5,1.7976931348623157e308,1.7976931348623159e308",
      "5,--5,7",
      "5,+-5,7",
      "5,1e,7",
      "5,1e+,7",
      "5,1 2,7",
      "5,1\r",
      "1\r,2",
      std::string("5,\0"
                  "1,7",
                  6),
      std::string("1,2\0", 4),
      "\xEF\xBB\xBF"
      "1,2",
      "1,2,3,4,5,6,7,8,9,10,11,12,13,14",
      "1,2,3,4,5,6,7,8,9,10,11,12,x",
      "1,2,3,4,5,6,7,8,9,10,11,12,",
      "1.5,2.5,3.5,4.5,5.5,6.5,7.5,8.5,9.5,10.5,11.5,12.5,13.5",
      "1234567,1234567,1234567,1234567,1234567,1234567,1234567,1234567",
      "12345678.5,12345678.5,12345678.5,12345678.5,12345678.5,12345678.5",
      std::string(31, '1'),
      std::string(32, '2'),
      std::string(63, '3'),
      std::string(64, '4'),
      "1" + std::string(62, ','),
      std::string(254, '7') + ",8",
      "1," + std::string(253, '9'),
      "1," + std::string(260, '9'),
      std::string(300, ',') + "1",
      "\x80\xFF,1",
      "1,\x80",
  };
  return lines;
}

TEST(ReaderIdentity, TrickyLinesReadAsBefore) {
  for (const std::string& line : trickyLines()) {
    SCOPED_TRACE(line);
    expectSameNumbers(line);
  }
}

// Each tricky line repeated (the reader remembers the layout of the line before) and then
// followed by lines of the same commas and points but other characters, so that a remembered
// layout must never stand in for reading a line.
TEST(ReaderIdentity, TrickyFilesReadAsBefore) {
  std::string text;
  for (const std::string& line : trickyLines())
    text += line + "\n" + line + "\n" + line + "\r\n";
  expectSameReading(text, {1, 2, 3, 4, 7, 12});

  const std::string sameLayouts = "1234,5678.25\n1234,5678.25\n12 4,5678.25\n1234,5678.2 \n"
                                  "1e34,5678.25\n-234,5678.25\n+234,5678.25\n1234,5678.2\r\n"
                                  "1234,5678.25\n1234,567\08.25\n12345,678.25\n1234,5678.25"s;
  expectSameReading(sameLayouts, {2});
}

TEST(ReaderIdentity, LineEndsAndMarksReadAsBefore) {
  const std::string cases[] = {
      "1,2\n3,4",
      "1,2\r\n3,4\r\n",
      "1,2\r3,4\r5,6\r",
      "\r\n\r\n1,2\r\r\n",
      "\xEF\xBB\xBF"
      "1,2\n3,4\n",
      "\xEF\xBB\xBF",
      "\xEF\xBB\xBF\n1,2\n",
      "\xEF\xBB"
      "1,2\n",
      "1,2\n\xEF\xBB\xBF"
      "3,4\n",
      std::string(255, '1') + "\r\n" + std::string(256, '2') + "\r\n" + std::string(257, '3'),
      std::string(5000, '5') + "\n1,2\n",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    expectSameReading(text, {1, 2});
  }
}

// Random text: numbers of every shape (digits, points, signs, exponents, blanks) and now and
// then a stray character, a carriage return, a long line or an empty field.
class RandomRunText {
public:
  explicit RandomRunText(std::uint64_t seed) : random_(seed) {}

  std::string file(int lines) {
    std::string text = chance(0.1) ? "\xEF\xBB\xBF" : "";
    for (int i = 0; i < lines; ++i) {
      text += line();
      text += chance(0.2) ? "\r\n" : "\n";
    }
    if (chance(0.5) && !text.empty()) text.pop_back(); // no final line feed
    return text;
  }

  std::string line() {
    if (chance(0.02)) return std::string(pick(200, 400), pickOf("1234567890,. "));
    std::string text;
    const int fields = pick(0, 14);
    for (int f = 0; f < fields; ++f) {
      if (f > 0) text += ',';
      text += field();
    }
    return text;
  }

private:
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  char pickOf(std::string_view characters) {
    return characters[static_cast<std::size_t>(pick(0, static_cast<int>(characters.size()) - 1))];
  }
  std::string digits(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += static_cast<char>('0' + pick(0, 9));
    return text;
  }

  static constexpr std::string_view kStrayCharacters = "09.+-eE \txX\r\0\xEF\x80nai"sv;

  std::string field() {
    if (chance(0.05)) {
      std::string text;
      for (int i = pick(0, 6); i > 0; --i)
        text += pickOf(kStrayCharacters);
      return text;
    }
    std::string text;
    if (chance(0.1)) text += pickOf(" \t");
    if (chance(0.1)) text += pickOf("+-");
    text += digits(pick(0, chance(0.2) ? 18 : 6));
    if (chance(0.5)) text += '.' + digits(pick(0, chance(0.2) ? 18 : 4));
    if (chance(0.08)) {
      text += pickOf("eE");
      if (chance(0.5)) text += pickOf("+-");
      text += digits(pick(0, 4));
    }
    if (chance(0.1)) text += pickOf(" \t");
    return text;
  }

  std::mt19937_64 random_;
};

TEST(ReaderIdentity, RandomLinesReadAsBefore) {
  RandomRunText random(20240611);
  for (int trial = 0; trial < 20000; ++trial) {
    const std::string line = random.line();
    SCOPED_TRACE(line);
    expectSameNumbers(line);
  }
}

TEST(ReaderIdentity, RandomFilesReadAsBefore) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomRunText random(seed);
    expectSameReading(random.file(seed % 5 == 0 ? 1500 : 60), {1, 2, 3, 4, 12});
  }
}

// Runs as instruments write them, lines repeating their layout until a value gains a digit,
// read in full up to the capacity, and past it.
TEST(ReaderIdentity, RunsUpToAndPastTheCapacityReadAsBefore) {
  std::string text = "Time,Chan A,Chan B,Temp\n";
  char line[96];
  for (int i = 0; i < data::kCapacity + 5; ++i) {
    std::snprintf(line, sizeof line, "%.3f,%d,%d,%.2f\r\n", i * 0.5,
                  static_cast<int>(18000 + i * 7919LL % 40000),
                  static_cast<int>(9000 + i * 104729LL % 3000), 25 + (i % 4000) * 0.01);
    text += line;
  }
  for (std::size_t size : {std::size_t{97}, std::size_t{65536}}) {
    SCOPED_TRACE("buffer " + std::to_string(size));
    expectSameDataLines(text, 4, size);
  }
}

// Lines of every width from one to twelve fields, each layout repeated with fresh digits so that
// the remembered layout reads them: fields of up to eight digits with and without decimals (read
// four at a time), mixed with longer ones and fields without a whole digit (read one by one),
// and now and then a line of the same length that is not of the same layout.
TEST(ReaderIdentity, RepeatedLayoutsOfEveryWidthReadAsBefore) {
  std::mt19937_64 random(77);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const auto digits = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += static_cast<char>('0' + pick(0, 9));
    return text;
  };
  for (int width = 1; width <= kMaxFields; ++width) {
    for (int layout = 0; layout < 6; ++layout) {
      // Whole and fraction digits of each field: mostly usual (short ones, so that wide lines
      // still fit the layout's 63 characters), sometimes long or without a whole digit.
      const int most = layout < 3 ? 3 : 8;
      std::vector<std::pair<int, int>> fields;
      for (int f = 0; f < width; ++f) {
        const int whole = layout == 4 && f == width - 1 ? 0 : pick(1, most);
        const int fraction = whole > 0 && pick(0, 1) == 0 ? 0 : pick(1, std::max(1, most - whole));
        fields.emplace_back(layout == 5 && f == 0 ? 9 : whole, fraction);
      }
      std::string text;
      for (int line = 0; line < 40; ++line) {
        std::string row;
        for (const auto& [whole, fraction] : fields) {
          if (!row.empty()) row += ',';
          row += digits(whole);
          if (fraction > 0) row += '.' + digits(fraction);
        }
        // Now and then one character in another place: no digit (or one just outside the digits)
        // where a digit was, another separator, or a digit where a separator was.
        if (line % 5 == 3)
          row[static_cast<std::size_t>(pick(0, static_cast<int>(row.size()) - 1))] =
              " /:,.\r7"[pick(0, 6)];
        text += row + (line % 9 == 4 ? "\r\n" : "\n");
      }
      SCOPED_TRACE(text.substr(0, text.find('\n')));
      for (std::size_t size : {std::size_t{97}, std::size_t{4096}}) {
        SCOPED_TRACE("buffer " + std::to_string(size));
        expectSameDataLines(text, width, size);
        expectSameDataLines(text, width + 1, size);
      }
    }
  }
}

// The file source reads what the stream reads, and opens nothing but a regular file.
TEST(FileChunks, ReadsARegularFileAsAStreamDoes) {
  const fs::path dir =
      fs::temp_directory_path() / ("quelt-file-chunks-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "run.csv";
  const std::string text = RandomRunText(7).file(3000);
  std::ofstream(file, std::ios::binary) << text;

  FileChunks chunks;
  ASSERT_TRUE(chunks.open(file.string()));
  std::vector<char> buffer(4096), streamBuffer(4096);
  const DataLines got = readDataLines(chunks, 3, 0, newColumns(), buffer);
  std::istringstream in(text);
  const DataLines expected = reference::readDataLines(in, 3, 0, referenceColumns(), streamBuffer);
  EXPECT_EQ(got.count, expected.count);
  EXPECT_GT(got.count, 0);
  for (std::size_t c = 0; c < 3; ++c)
    EXPECT_EQ(bitsOf(std::span(newColumns().columns[c]).first(static_cast<std::size_t>(got.count))),
              bitsOf(std::span(referenceColumns().columns[c])
                         .first(static_cast<std::size_t>(expected.count))));
  std::array<char, 16> rest{};
  EXPECT_EQ(chunks.read(rest), 0u); // read to the end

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
