#pragma once

// The JSON helpers live in text/, below the core, so that the core's own outputs share them; the
// command line keeps its names for them.

#include "text/json_text.h"

namespace quelt::app {

using text::jsonBool;
using text::jsonNumber;
using text::JsonObject;
using text::jsonString;

} // namespace quelt::app
