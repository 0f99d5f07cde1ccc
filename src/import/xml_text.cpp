#include "import/xml_text.h"

#include <array>
#include <cstdint>

namespace quelt::importing {

namespace {

// The code point of the valid UTF-8 character at text[at] and its length; length 0 when the bytes
// there are not one (a stray or missing continuation byte, an overlong form, a surrogate, a value
// beyond U+10FFFF).
struct Character {
  std::uint32_t value = 0;
  std::size_t length = 0;
};

Character characterAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  std::uint32_t value = 0, smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  }
  if (length == 0 || text.size() - at < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    value = (value << 6) | (byte(i) & 0x3F);
  }
  if (value < smallest || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return {};
  return {value, length};
}

bool allowedInXml(std::uint32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
  return c != 0xFFFE && c != 0xFFFF;
}

void appendHex(std::string& out, unsigned char byte) {
  constexpr std::array<char, 16> kDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                         '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

// Appends the legal text, each character through escape (which appends it, or its reference).
template <typename Escape>
void appendLegal(std::string& out, std::string_view text, Escape escape) {
  for (std::size_t at = 0; at < text.size();) {
    const Character c = characterAt(text, at);
    if (c.length == 0 || !allowedInXml(c.value)) {
      const std::size_t length = c.length == 0 ? 1 : c.length;
      for (std::size_t i = 0; i < length; ++i)
        appendHex(out, static_cast<unsigned char>(text[at + i]));
      at += length;
      continue;
    }
    if (c.length > 1 || !escape(out, text[at])) out.append(text.substr(at, c.length));
    at += c.length;
  }
}

// The reference for a character that needs one in content; false for one written as it is.
bool contentReference(std::string& out, char c) {
  switch (c) {
  case '&':
    out += "&amp;";
    return true;
  case '<':
    out += "&lt;";
    return true;
  case '>':
    out += "&gt;";
    return true;
  case '\r':
    out += "&#13;";
    return true;
  default:
    return false;
  }
}

bool attributeReference(std::string& out, char c) {
  switch (c) {
  case '"':
    out += "&quot;";
    return true;
  case '\t':
    out += "&#9;";
    return true;
  case '\n':
    out += "&#10;";
    return true;
  default:
    return contentReference(out, c);
  }
}

} // namespace

std::string legalXmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendLegal(out, text, [](std::string&, char) { return false; });
  return out;
}

std::size_t legalXmlSize(std::string_view text) {
  std::size_t size = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Character c = characterAt(text, at);
    const bool legal = c.length != 0 && allowedInXml(c.value);
    const std::size_t length = c.length == 0 ? 1 : c.length;
    size += legal ? length : 4 * length; // "\xNN" for each byte
    at += length;
  }
  return size;
}

void appendXmlContent(std::string& out, std::string_view text) {
  appendLegal(out, text, contentReference);
}

void appendXmlAttribute(std::string& out, std::string_view text) {
  appendLegal(out, text, attributeReference);
}

} // namespace quelt::importing
