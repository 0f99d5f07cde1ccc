#pragma once

// Text from outside (file names, arguments) on its way to people and to JSON: it may hold any
// bytes, not only valid UTF-8, and control characters that a terminal would act on.

#include <cstddef>
#include <string>
#include <string_view>

namespace quelt::text {

// The length of the valid UTF-8 character starting at text[at] (1 to 4), or 0 when the bytes
// there are not one: a stray continuation byte, a cut sequence, an overlong form, a surrogate
// or a value beyond U+10FFFF.
std::size_t utf8CharacterLength(std::string_view text, std::size_t at);

// The text with every byte that is not part of a valid UTF-8 character replaced by U+FFFD.
std::string validUtf8(std::string_view text);

// The text as a terminal shows it harmlessly: control characters (C0, DEL and C1) and bytes
// that are not UTF-8 become \xNN; everything else is kept as it is.
std::string printable(std::string_view text);

} // namespace quelt::text
