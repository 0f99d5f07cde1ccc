#pragma once

// The escapes live in text/, below the core; the command line and the settings files keep their
// names for them.

#include "text/text_escape.h"

namespace quelt::app {

using text::ControlEscape;
using text::escapeText;

} // namespace quelt::app
