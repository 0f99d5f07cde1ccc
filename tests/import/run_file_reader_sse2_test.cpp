// The reader's SSE2 fast path against the plain reading it stands in for: the same numbers of
// every line, bit for bit, whatever the text. Lines go through a LineReader one after another, as
// in the loader, so that a layout carried from line to line is put to the test.

#include "import/run_file_reader.h"
#include "import/run_file_reader_sse2.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace quelt::importing {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// Bit patterns, so that -0 and 0 differ and any rounding difference shows.
std::vector<std::uint64_t> bitsOf(std::span<const double> values) {
  std::vector<std::uint64_t> bits;
  for (double v : values)
    bits.push_back(std::bit_cast<std::uint64_t>(v));
  return bits;
}

// Every line of text read by the fast path and by parseNumberLine, the whole value array
// compared: fields that are not numbers must leave their slots as they were.
void expectSameNumbers(const std::string& text) {
  std::istringstream in(text);
  StreamChunks source(in);
  std::vector<char> buffer(4096);
  LineReader reader(source, buffer);
  sse2::LineNumbers fast;
  std::string_view line;
  for (int index = 0; reader.next(line); ++index) {
    std::array<double, kMaxFields> got{}, expected{};
    got.fill(-7.5);
    expected.fill(-7.5);
    ASSERT_EQ(fast.read(line, got), parseNumberLine(line, expected))
        << "line " << index << ": " << line;
    ASSERT_EQ(bitsOf(got), bitsOf(expected)) << "line " << index << ": " << line;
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

// Each tricky line three times over (the fast path remembers the layout of the line before),
// then lines of the same commas and points but other characters, so that a remembered layout
// must never stand in for reading a line.
TEST(ReaderFastPath, TrickyLinesReadAsThePlainReaderReadsThem) {
  std::string text;
  for (const std::string& line : trickyLines())
    text += line + "\n" + line + "\n" + line + "\r\n";
  expectSameNumbers(text);
  expectSameNumbers("1234,5678.25\n1234,5678.25\n12 4,5678.25\n1234,5678.2 \n"
                    "1e34,5678.25\n-234,5678.25\n+234,5678.25\n1234,5678.2\r\n"
                    "1234,5678.25\n1234,567\08.25\n12345,678.25\n1234,5678.25"s);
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

TEST(ReaderFastPath, RandomFilesReadAsThePlainReaderReadsThem) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomRunText random(seed);
    expectSameNumbers(random.file(seed % 5 == 0 ? 1500 : 60));
  }
}

// A run as instruments write it, lines repeating their layout until a value gains a digit.
TEST(ReaderFastPath, ARunReadsAsThePlainReaderReadsIt) {
  std::string text = "Time,Chan A,Chan B,Temp\n";
  char line[96];
  for (int i = 0; i < 20000; ++i) {
    std::snprintf(line, sizeof line, "%.3f,%d,%d,%.2f\r\n", i * 0.5,
                  static_cast<int>(18000 + i * 7919LL % 40000),
                  static_cast<int>(9000 + i * 104729LL % 3000), 25 + (i % 4000) * 0.01);
    text += line;
  }
  expectSameNumbers(text);
}

// Lines of every width from one to twelve fields, each layout repeated with fresh digits, fields
// of up to fifteen digits with and without decimals and without a whole digit, and now and then
// a line of the same length that is not of the same layout.
TEST(ReaderFastPath, RepeatedLayoutsOfEveryWidthReadAsThePlainReaderReadsThem) {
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
      expectSameNumbers(text);
    }
  }
}

} // namespace
} // namespace quelt::importing
