#pragma once

#include <string>
#include <string_view>

namespace quelt::text {

// How a control character other than tab, line feed and carriage return is written.
enum class ControlEscape {
  Unicode, // \u00hh, as JSON wants it
  Hex,     // \xhh, as settings files have it
};

// Backslash escapes for '"', '\\', tab, line feed, carriage return and the other control
// characters (DEL included); everything else unchanged.
std::string escapeText(std::string_view text, ControlEscape form);

} // namespace quelt::text
