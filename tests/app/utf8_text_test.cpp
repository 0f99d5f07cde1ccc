/*
 * Checks how arbitrary bytes become valid UTF-8, a JSON string or text fit for a terminal.
 * validUtf8 and jsonString share one table because they must repair bad input alike, while
 * printable keeps bad bytes readable as \xNN.
 */
#include "text/json_text.h"
#include "text/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quelt::app {

using text::validUtf8;
using text::printable;
using text::jsonString;
namespace {

// U+FFFD, the replacement character, in UTF-8.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(Utf8Text, OnlyValidCharactersSurviveAndEachBadByteIsReplaced) {
  const struct {
    std::string in;
    std::string valid;
  } cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}, // é € 😀
      {"a\x80z", "a" + kReplacement + "z"},                         // stray continuation byte
      {"a\xC3", "a" + kReplacement},                                // cut at the end
      {"\xE2\x82z", kReplacement + kReplacement + "z"},             // cut in the middle
      {"\xC0\x80", kReplacement + kReplacement},                    // overlong NUL
      {"\xE0\x80\xAF", kReplacement + kReplacement + kReplacement}, // overlong '/'
      {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement}, // a surrogate
      {"\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement}, // > U+10FFFF
      {"\xFF\xFE", kReplacement + kReplacement},
  };
  // No input holds a quote, backslash or control character, so the JSON form is the repaired text
  // with quotes around it.
  for (const auto& c : cases) {
    EXPECT_EQ(validUtf8(c.in), c.valid) << c.in;
    EXPECT_EQ(jsonString(c.in), "\"" + c.valid + "\"") << c.in;
  }
}

TEST(Utf8Text, PrintableEscapesEverythingATerminalWouldActOn) {
  EXPECT_EQ(printable("run \xC3\xA9t\xC3\xA9.csv"), "run \xC3\xA9t\xC3\xA9.csv");
  EXPECT_EQ(printable("\x1b]0;title\x07\x1b[2J"), "\\x1b]0;title\\x07\\x1b[2J");
  EXPECT_EQ(printable("tab\there\nDEL\x7f"), "tab\\x09here\\x0aDEL\\x7f");
  // U+009B is valid UTF-8 but a control character, so both its bytes are escaped. The literal is
  // split because \x9B31 would be read as one escape.
  EXPECT_EQ(printable("C1 \xC2\x9B"
                      "31m and a lone \x9B"),
            "C1 \\xc2\\x9b31m and a lone \\x9b");
  // U+00A0 is the first character after the C1 controls, U+0080 to U+009F.
  EXPECT_EQ(printable("NBSP \xC2\xA0 stays"), "NBSP \xC2\xA0 stays");
}

} // namespace
} // namespace quelt::app
