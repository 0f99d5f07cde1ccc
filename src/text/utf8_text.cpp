/*
 * Decodes UTF-8 one character at a time. utf8CharacterLength makes every decision about validity,
 * and validUtf8 and printable walk the text by the length it returns, differing in what they put
 * in place of rejected bytes. Both step one byte past a bad one, so the loops always advance.
 */
#include "text/utf8_text.h"

#include <cstdio>

namespace quelt::text {

namespace {

unsigned byteAt(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]);
}

bool isContinuation(unsigned byte) {
  return (byte & 0xC0) == 0x80;
}

// What a lead byte says: the length of its character, its value bits, and the smallest value
// that needs that length (anything smaller is an overlong form).
struct Lead {
  std::size_t length;
  unsigned bits;
  unsigned smallest;
};

Lead leadOf(unsigned byte) {
  // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms; leads above
  // 0xF4 would exceed U+10FFFF.
  if (byte >= 0xC2 && byte <= 0xDF) return {2, byte & 0x1F, 0x80};
  if (byte >= 0xE0 && byte <= 0xEF) return {3, byte & 0x0F, 0x800};
  if (byte >= 0xF0 && byte <= 0xF4) return {4, byte & 0x07, 0x10000};
  return {0, 0, 0};
}

void appendHex(std::string& out, unsigned byte) {
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  out += escape;
}

} // namespace

std::size_t utf8CharacterLength(std::string_view text, std::size_t at) {
  const unsigned lead = byteAt(text, at);
  if (lead < 0x80) return 1;
  const Lead shape = leadOf(lead);
  // Callers pass a position inside the text, so the subtraction cannot wrap; this check keeps the
  // loop below from reading past the end.
  if (shape.length == 0 || text.size() - at < shape.length) return 0;
  unsigned value = shape.bits;
  for (std::size_t i = 1; i < shape.length; ++i) {
    const unsigned next = byteAt(text, at + i);
    if (!isContinuation(next)) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 2 to 130 to 8364, which is U+20AC.
    value = (value << 6) | (next & 0x3F);
  }
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  // The lead byte alone cannot rule these out: E0 80 80 has the right shape but decodes to 0,
  // below the 0x800 that needs three bytes.
  if (value < shape.smallest || surrogate || value > 0x10FFFF) return 0;
  return shape.length;
}

std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8CharacterLength(text, at);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Only the bad byte is skipped, so a valid character right after a cut sequence is kept.
      ++at;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
  return out;
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const unsigned byte = byteAt(text, at);
    const std::size_t length = utf8CharacterLength(text, at);
    // U+0080 to U+009F are encoded as C2 80 to C2 9F. The length test comes first, so the second
    // byte is known to exist.
    const bool c1Control = length == 2 && byte == 0xC2 && byteAt(text, at + 1) < 0xA0;
    if (length == 0 || byte < 0x20 || byte == 0x7F || c1Control) {
      // A C1 control shows as its two bytes, so that nothing of it reaches the terminal.
      for (std::size_t i = 0; i < (length == 0 ? 1 : length); ++i)
        appendHex(out, byteAt(text, at + i));
      at += length == 0 ? 1 : length;
      continue;
    }
    out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

} // namespace quelt::text
