#pragma once

// The UTF-8 helpers live in text/, below the core; the command line keeps its names for them.

#include "text/utf8_text.h"

namespace quelt::app {

using text::printable;
using text::utf8CharacterLength;
using text::validUtf8;

} // namespace quelt::app
