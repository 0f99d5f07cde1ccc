#pragma once

// Text on its way into an XML document this program writes: made legal XML 1.0, and escaped for
// element content or an attribute value.

#include <cstddef>
#include <string>
#include <string_view>

namespace quelt::importing {

// The text with everything XML 1.0 cannot hold written as "\xNN", one per byte, as the command
// line shows such bytes: bytes that are not part of a valid UTF-8 character, control characters
// other than tab, line feed and carriage return, and the characters U+FFFE and U+FFFF. Anything
// else is kept as it is.
std::string legalXmlText(std::string_view text);
// legalXmlText(text).size(), without making it.
std::size_t legalXmlSize(std::string_view text);

// Appends legalXmlText(text) escaped for element content: "&", "<" and ">" as references, and a
// carriage return as one so that it reads back as itself.
void appendXmlContent(std::string& out, std::string_view text);
// The same for an attribute value in double quotes: also the quote, tab and line feed.
void appendXmlAttribute(std::string& out, std::string_view text);

} // namespace quelt::importing
