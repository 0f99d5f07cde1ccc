/*
 * Checks the settings text format in both directions: values put into a SettingsDocument are
 * compared with the exact text it writes, and text is parsed with fromText and queried through the
 * typed getters. Many tests close the loop by parsing what was just written, so the writer's
 * escaping and line splitting must stay in step with the reader's joining and unescaping. The
 * other tests feed hand-written, malformed or very large text, where the reader has to skip what
 * it cannot use and report it as missing. Getters return optionals, so a missing item compares
 * differently from an item that holds zero.
 */
#include "settings/settings_document.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace quelt::app {

using settings::SettingsDocument;
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Sections appear in the order of their first put, so Zeta comes before Alpha although the puts
// alternate between them and the names sort the other way. Items keep their order inside a section
// in the same manner.
TEST(SettingsDocument, WritesSectionsInInsertionOrderWithEveryValueForm) {
  SettingsDocument document;
  document.putString("Zeta", "Name", "say \"hi\"");
  document.putInt("Alpha", "Negative", -4096);
  document.putUnsigned("Alpha", "Unsigned", 65535);
  document.putDouble("Zeta", "Tenth", 0.1);
  // Has more digits than the 16 the writer keeps: 1.234567890123456789e18 is rounded to
  // 1.234567890123457e+18 in the expected text.
  document.putDouble("Zeta", "Big", 1234567890123456789.0);
  document.putDouble("Zeta", "Tiny", -1e-300);
  document.putDouble("Zeta", "Gain", -0.001);
  document.putDouble("Zeta", "Whole", 1044479);
  document.putDouble("Zeta", "Infinite", -kInf);
  // A second put replaces the value where the item stands.
  document.putInt("Alpha", "Negative", 7);
  document.putString("Alpha", "Empty", "");

  // The whole text is compared, which also pins the CRLF line ends and the blank line that closes
  // each section, the last one included. Strings are quoted and numbers are not, and a whole
  // double such as 1044479 is written without a decimal point.
  EXPECT_EQ(document.toText(), "[Zeta]\r\n"
                               "Name = \"say \\\"hi\\\"\"\r\n"
                               "Tenth = 0.1\r\n"
                               "Big = 1.234567890123457e+18\r\n"
                               "Tiny = -1e-300\r\n"
                               "Gain = -0.001\r\n"
                               "Whole = 1044479\r\n"
                               "Infinite = -inf\r\n"
                               "\r\n"
                               "[Alpha]\r\n"
                               "Negative = 7\r\n"
                               "Unsigned = 65535\r\n"
                               "Empty = \"\"\r\n"
                               "\r\n");
  // Alpha counts 3, not 4, because the second put of Negative replaced an item instead of adding
  // one. Section lookup ignores case, and an unknown section counts as 0.
  EXPECT_EQ(document.itemCount("Zeta"), 7);
  EXPECT_EQ(document.itemCount("alpha"), 3);
  EXPECT_EQ(document.itemCount("Nowhere"), 0);
}

TEST(SettingsDocument, EscapesEveryControlCharacterBothWays) {
  // Pairs each plain value with its form inside the quotes. Quote, backslash, tab, newline and
  // carriage return have short escapes, other control characters become \x and two hex digits, and
  // bytes above 0x7f pass through as they are. The literal before "C" is split because a C++ hex
  // escape would otherwise swallow the C as another digit, and the zero byte needs the counted
  // constructor because a plain literal would end at it.
  const struct {
    std::string plain;
    std::string written;
  } cases[] = {
      {"\"", "\\\""},
      {"\\", "\\\\"},
      {"\t", "\\t"},
      {"\n", "\\n"},
      {"\r", "\\r"},
      {"\x01", "\\x01"},
      {"\x1f", "\\x1f"},
      {"\x7f", "\\x7f"},
      {std::string(1, '\0'), "\\x00"},
      {"a=b; [c] 'd'", "a=b; [c] 'd'"},
      {"\xC2\xB0"
       "C",
       "\xC2\xB0"
       "C"},
      {"C:\\runs\\\"x\".csv", "C:\\\\runs\\\\\\\"x\\\".csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    SettingsDocument document;
    document.putString("S", "K", c.plain);
    const std::string text = document.toText();
    EXPECT_EQ(text, "[S]\r\nK = \"" + c.written + "\"\r\n\r\n");
    // The getter's optional equals a plain string only when it holds a value, so a lost item fails
    // here too.
    EXPECT_EQ(SettingsDocument::fromText(text).getString("S", "K"), c.plain);
  }
  // Every byte value survives the trip.
  std::string all;
  // The counter is an int because a char could not reach 256. The escaped result is longer than 80
  // characters, so this value also passes through line splitting.
  for (int code = 0; code < 256; ++code)
    all += static_cast<char>(code);
  SettingsDocument document;
  document.putString("S", "All", all);
  EXPECT_EQ(SettingsDocument::fromText(document.toText()).getString("S", "All"), all);
}

TEST(SettingsDocument, ReadsEscapesAHandEditorMightWrite) {
  // After C++ has read the literal, the file holds sequences such as \x1F and \q. An escape needs
  // a small x and two hex digits: \x4a gives J, while \X41 and \x4 merely lose their backslash and
  // become X41 and x4. The outer quotes are taken off before unescaping, so in "ab\" the last
  // quote closes the value and the lone backslash stays. Unquoted values are unescaped as well.
  const auto document = SettingsDocument::fromText("[S]\n"
                                                   "Upper = \"\\x1F\\x4a\\X41\"\n"
                                                   "Other = \"\\q\\%\"\n"
                                                   "Short = \"\\x4\"\n"
                                                   "Trailing = \"ab\\\"\n"
                                                   "Unquoted = a\\tb\n"
                                                   "Inner = \"a\"b\"\n");
  EXPECT_EQ(document.getString("S", "Upper"), "\x1fJX41");
  EXPECT_EQ(document.getString("S", "Other"), "q%");
  EXPECT_EQ(document.getString("S", "Short"), "x4");
  EXPECT_EQ(document.getString("S", "Trailing"), "ab\\");
  EXPECT_EQ(document.getString("S", "Unquoted"), "a\tb");
  EXPECT_EQ(document.getString("S", "Inner"), "a\"b");
}

TEST(SettingsDocument, SplitsValuesLongerThan80CharactersAndJoinsThem) {
  const std::string eighty(80, 'a');
  SettingsDocument document;
  document.putString("S", "Fits", eighty);
  document.putString("S", "Long", eighty + "bc");
  // The limit is inclusive: 80 characters stay on one line, while 82 become a piece of 80 and a
  // piece of 2 under numbered keys.
  EXPECT_EQ(document.toText(), "[S]\r\n"
                               "Fits = \"" +
                                   eighty +
                                   "\"\r\n"
                                   "Long Line0001 = \"" +
                                   eighty +
                                   "\"\r\n"
                                   "Long Line0002 = \"bc\"\r\n"
                                   "\r\n");
  const auto read = SettingsDocument::fromText(document.toText());
  EXPECT_EQ(read.getString("S", "Long"), eighty + "bc");
  // The numbered pieces count as one item after reading, so Fits and Long make two.
  EXPECT_EQ(read.itemCount("S"), 2);

  // Escapes count as written; a split inside one still reads back.
  std::string tricky(79, 'x');
  // The escaped quote takes written positions 80 and 81, so the split falls between its backslash
  // and the quote itself. In all, 79 + 2 + 2 + 4 + 200 + 2 = 289 characters are written, which
  // makes four pieces.
  tricky += "\"\t\x01";
  tricky += std::string(200, 'y') + "\\";
  SettingsDocument escaped;
  escaped.putString("S", "Key", tricky);
  escaped.putInt("S", "After", 3);
  const std::string text = escaped.toText();
  // The first piece ends in a backslash directly before its closing quote. It reads back correctly
  // only if the pieces are joined first and unescaped afterwards.
  EXPECT_NE(text.find("Key Line0001 = \"" + std::string(79, 'x') + "\\\"\r\n"), std::string::npos);
  EXPECT_NE(text.find("Key Line0004 = "), std::string::npos);
  EXPECT_EQ(text.find("Key Line0005"), std::string::npos);
  const auto back = SettingsDocument::fromText(text);
  EXPECT_EQ(back.getString("S", "Key"), tricky);
  EXPECT_EQ(back.getInt("S", "After"), 3);
  EXPECT_EQ(back.itemCount("S"), 2);

  // More pieces than four digits can count.
  const std::string huge(10000 * 80 + 5, 'h');
  SettingsDocument large;
  large.putString("S", "Huge", huge);
  const std::string largeText = large.toText();
  // 10000 full pieces and a rest of 5 characters give piece 10001. The number grows to five
  // digits, so the reader cannot rely on a fixed width.
  EXPECT_NE(largeText.find("Huge Line10001 = \"hhhhh\"\r\n"), std::string::npos);
  EXPECT_EQ(SettingsDocument::fromText(largeText).getString("S", "Huge"), huge);
}

TEST(SettingsDocument, JoinsHandWrittenLinePiecesOnlyInSequence) {
  // Pieces may differ in case and may be unquoted; the quotes around "one " keep its trailing
  // space. Joining starts at Line0001 and stops at the first gap, so Line0004 after Line0002 stays
  // an item under its full name, as does a Line0002 that has no first piece.
  const auto document = SettingsDocument::fromText("[S]\n"
                                                   "a line0001 = \"one \"\n"
                                                   "A LINE0002 = two\n"
                                                   "A Line0004 = skipped\n"
                                                   "B Line0002 = orphan\n");
  EXPECT_EQ(document.getString("s", "a"), "one two");
  // Once joined, the pieces can no longer be reached under their numbered names.
  EXPECT_FALSE(document.getString("S", "A Line0001"));
  EXPECT_EQ(document.getString("S", "A Line0004"), "skipped");
  EXPECT_EQ(document.getString("S", "B Line0002"), "orphan");
  EXPECT_FALSE(document.getString("S", "B"));
}

TEST(SettingsDocument, ReaderIgnoresWhatItCannotUse) {
  // Mixes CRLF and LF line ends. Items ahead of the first section are dropped, and a broken
  // section line leaves the current section in force, so Equation still belongs to Init. A value
  // starts after the first equals sign, which keeps "a = b" whole.
  const auto document = SettingsDocument::fromText("Before = 1\r\n"
                                                   "; [S] comment\r\n"
                                                   "  [ Init ]  trailing words\r\n"
                                                   "just some words\r\n"
                                                   "   ; Gain = 5\r\n"
                                                   "  TIME data   =   0  \r\n"
                                                   "Empty =   \r\n"
                                                   " = 12\r\n"
                                                   "[broken\r\n"
                                                   "Equation = a = b\n"
                                                   "time data = 1\n"
                                                   "[init]\n"
                                                   "Later = 4\n");
  EXPECT_FALSE(document.getInt("", "Before"));
  EXPECT_EQ(document.getInt("init", "Time Data"), 0) << "the first of two equal keys wins";
  // Names passed to a getter are trimmed and compared without case, just like the names in the
  // text.
  EXPECT_EQ(document.getString("INIT ", " equation"), "a = b");
  EXPECT_EQ(document.getInt("Init", "Later"), 4) << "a section named again goes on";
  EXPECT_FALSE(document.getString("Init", "Empty"));
  EXPECT_FALSE(document.getString("Init", "Gain"));
  EXPECT_FALSE(document.getString("S", "comment"));
  // The three are TIME data, Equation and Later: the repeated key, the item with a blank value and
  // the line without a key add nothing.
  EXPECT_EQ(document.itemCount("Init"), 3);
}

TEST(SettingsDocument, NumbersParseCompletelyOrCountAsMissing) {
  const auto document = SettingsDocument::fromText("[N]\n"
                                                   "a = Inf\n"
                                                   "b = +inf\n"
                                                   "c = -INF\n"
                                                   "d = \" 2.5 \"\n"
                                                   "e = -4096\n"
                                                   "f = 1e999\n"
                                                   "g = nan\n"
                                                   "h = 12abc\n"
                                                   "i = 0x10\n"
                                                   "j = infinity\n"
                                                   "k = +-5\n"
                                                   "l = .5\n"
                                                   "m = 1.5\n"
                                                   "n = 2147483648\n"
                                                   "o = -2147483648\n"
                                                   "p = 4294967295\n"
                                                   "q = 4294967296\n"
                                                   "r = +3\n");
  // An empty optional means the getter must report the item as missing. The integer getters refuse
  // instead of rounding or wrapping: 1.5 is no int, 2147483648 is one above the largest int but
  // fits unsigned, and 4294967296 fits neither and reads only as a double. Text is used up
  // completely or refused, so 12abc yields nothing rather than 12.
  const struct {
    const char* key;
    std::optional<double> asDouble;
    std::optional<int> asInt;
    std::optional<unsigned> asUnsigned;
  } cases[] = {
      {"a", kInf, {}, {}},
      {"b", kInf, {}, {}},
      {"c", -kInf, {}, {}},
      {"d", 2.5, {}, {}},
      {"e", -4096.0, -4096, {}},
      {"f", {}, {}, {}},
      {"g", {}, {}, {}},
      {"h", {}, {}, {}},
      {"i", {}, {}, {}},
      {"j", {}, {}, {}},
      {"k", {}, {}, {}},
      {"l", 0.5, {}, {}},
      {"m", 1.5, {}, {}},
      {"n", 2147483648.0, {}, 2147483648u},
      {"o", -2147483648.0, std::numeric_limits<int>::min(), {}},
      {"p", 4294967295.0, {}, 4294967295u},
      {"q", 4294967296.0, {}, {}},
      {"r", 3.0, 3, 3u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(document.getDouble("N", c.key), c.asDouble);
    EXPECT_EQ(document.getInt("N", c.key), c.asInt);
    EXPECT_EQ(document.getUnsigned("N", c.key), c.asUnsigned);
  }
  EXPECT_FALSE(document.getDouble("N", "missing"));
  EXPECT_FALSE(document.getDouble("Other", "a"));
}

// Sixteen digits do not restore every double bit for bit, as 1.0 / 3.0 shows, so the comparison
// allows a small relative error. For 0.0 the tolerance is 0, and for 2.5e-310 the product
// underflows to 0, so these two have to come back exactly.
TEST(SettingsDocument, DoublesOf16DigitsSurviveTheTrip) {
  const double values[] = {0.1, -0.001, 1044479, 1e300, -123.456, 2.5e-310, 0.0, 1.0 / 3.0};
  SettingsDocument document;
  for (std::size_t i = 0; i < std::size(values); ++i)
    document.putDouble("D", std::to_string(i), values[i]);
  const auto back = SettingsDocument::fromText(document.toText());
  for (std::size_t i = 0; i < std::size(values); ++i) {
    const auto read = back.getDouble("D", std::to_string(i));
    ASSERT_TRUE(read) << i;
    // "%.16g" keeps 16 significant digits.
    EXPECT_NEAR(*read, values[i], std::abs(values[i]) * 1e-15) << i;
  }
  // Looks at the sign bit because -0.0 == 0.0 holds, so an ordinary comparison would miss a lost
  // minus sign.
  EXPECT_TRUE(std::signbit(*SettingsDocument::fromText("[D]\nz = -0\n").getDouble("D", "z")));
}

TEST(SettingsDocument, BinaryAndEnormousTextDoNotBreakTheReader) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(42);
  std::string noise(1 << 20, '\0');
  for (char& c : noise)
    c = static_cast<char>(random());
  // The replacement is 8 bytes long, so the size stays 1 MiB. It plants a valid section in the
  // noise, which makes the reader store items there instead of discarding everything. The value of
  // K is not checked because random bytes follow it directly.
  noise.replace(1000, 8, "\n[S]\nK=v");
  const auto fromNoise = SettingsDocument::fromText(noise);
  EXPECT_FALSE(fromNoise.getString("Setting source", "Product ID"));

  // Many items and one long line: the reader stays linear.
  std::string many = "[S]\n";
  for (int i = 0; i < 50000; ++i)
    many += "Key" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  many += "Long = " + std::string(1 << 20, 'z');
  const auto fromMany = SettingsDocument::fromText(many);
  // 50000 numbered keys and the one long line. Looking each new key up by a scan over the earlier
  // ones would make this part take quadratic time.
  EXPECT_EQ(fromMany.itemCount("S"), 50001);
  EXPECT_EQ(fromMany.getInt("S", "key49999"), 49999);
  EXPECT_EQ(fromMany.getString("S", "Long")->size(), std::size_t{1} << 20);
  EXPECT_FALSE(SettingsDocument::fromText("").getString("", ""));
}

} // namespace
} // namespace quelt::app
