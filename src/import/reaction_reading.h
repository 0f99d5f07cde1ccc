#pragma once

// One reaction of an RDML file read as a run: channel A from one target's data points, channel
// B from another target's (or from none), each point at cycle c read as file time c, that is c
// times the column format's time scale (60000 makes one cycle one minute); cycles may be
// fractional. The column format decides which series a reaction fills: its channels A and B and
// their temperatures (read from the points' temperatures); its column numbers play no part. RDML
// holds no negative-control channels, so a format reading NA or NB cannot take a reaction.

#include "data/run.h"
#include "import/column_map.h"
#include "import/rdml_selection.h"
#include "text/message.h"

#include <optional>
#include <string>

namespace quelt::importing {

// Whether the column map can take a reaction with (or without) a target for channel B; the
// problem when it cannot.
std::optional<rdml::Problem> formatFitsReactions(const ColumnMap& map, bool withTargetB);

struct ReactionReading {
  std::optional<data::Run> run; // none after a failure, whose message is among the messages
  text::Messages messages;
};

// Reads the chosen reaction of the RDML file at `path` as the map reads a run.
ReactionReading readReaction(const std::string& path, const rdml::ChosenReaction& chosen,
                             const std::string& targetA, const std::string& targetB,
                             const ColumnMap& map);

} // namespace quelt::importing
