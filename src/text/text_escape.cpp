/*
 * Works byte by byte, so the bytes of a multi-byte UTF-8 character, all 128 or above, pass through
 * unchanged.
 */
#include "text/text_escape.h"

namespace quelt::text {

std::string escapeText(std::string_view text, ControlEscape form) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, those bytes are negative and would count as below 32 without this
    // cast.
    const auto code = static_cast<unsigned char>(c);
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    default:
      if (code < 32 || code == 127) {
        out += form == ControlEscape::Unicode ? "\\u00" : "\\x";
        out += kHex[code >> 4];
        out += kHex[code & 15];
      } else {
        out += c;
      }
    }
  }
  return out;
}

} // namespace quelt::text
