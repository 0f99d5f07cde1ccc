#include "text/json_text.h"
#include "text/text_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace quelt::app {

using text::jsonString;
using text::ControlEscape;
using text::escapeText;
namespace {

// JSON output and settings files share the escapes and differ only in how the remaining control
// characters are spelt.
TEST(TextEscape, ControlCharactersInEitherForm) {
  const struct {
    std::string plain;
    std::string unicode;
    std::string hex;
  } cases[] = {
      {"\"\\", "\\\"\\\\", "\\\"\\\\"},
      {"\t\n\r", "\\t\\n\\r", "\\t\\n\\r"},
      {std::string(1, '\0'), "\\u0000", "\\x00"},
      {"\x1f\x7f", "\\u001f\\u007f", "\\x1f\\x7f"},
      {"\xC2\xB0"
       "C 'a'",
       "\xC2\xB0"
       "C 'a'",
       "\xC2\xB0"
       "C 'a'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(escapeText(c.plain, ControlEscape::Unicode), c.unicode);
    EXPECT_EQ(escapeText(c.plain, ControlEscape::Hex), c.hex);
    EXPECT_EQ(jsonString(c.plain), "\"" + c.unicode + "\"");
  }
}

} // namespace
} // namespace quelt::app
