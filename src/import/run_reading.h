#pragma once

// Reading a run: the run file, and the separate negative file when the column format expects
// one, into the readings of a run, with the messages a load shows. Nothing is computed yet.

#include "data/run.h"
#include "import/column_map.h"
#include "import/load_details.h"
#include "text/message.h"

#include <optional>
#include <span>
#include <string>

namespace quelt::importing {

// Fewer data lines than this and a file is no run.
inline constexpr int kMinimumLines = 10;

struct RunReading {
  std::optional<data::Run> run; // none after a failure, whose message is among the messages
  text::Messages messages;
};

// Reads the run file at `path` (and the negative file at `negativePath` when the map has
// negative columns) as the column map describes them; `profiles` name the parser profile a file
// of another layout would need, in the messages.
RunReading readRun(const std::string& path, const std::string& negativePath, const ColumnMap& map,
                   std::span<const Profile> profiles);

} // namespace quelt::importing
