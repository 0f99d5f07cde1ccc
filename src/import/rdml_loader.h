#pragma once

// Loading one reaction of an RDML file into the data store, as Load loads a run file: channel A
// from one target's data points, channel B from another target's (or from none), each point at
// cycle c read as file time c, that is c times the column format's time scale (60000 makes one
// cycle one minute); cycles may be fractional. Then the same checks, grid and resampling as for
// a run file, and the stage chain when automatic analysis is on, so that every stage, search and
// calibration works unchanged.
//
// The column format decides which series a reaction fills: its channels A and B (a format
// reading channel B needs a target for it, one without channel B takes none) and their
// temperatures (read from the points' temperatures); its column numbers play no part. RDML holds
// no negative-control channels, so a format reading NA or NB cannot load a reaction.

#include "import/rdml_document.h"
#include "import/rdml_selection.h"

#include <optional>
#include <string>

namespace quelt::importing {

// Whether the column format in force can take a reaction with (or without) a target for channel
// B; the problem when it cannot.
std::optional<rdml::Problem> formatFitsReactions(bool withTargetB);

// Loads the chosen reaction of the RDML file at path (shown as the loaded file, with the
// reaction's well). Returns 0 after a load and -1 after a failure, whose message has been shown;
// a failure after the checks of the format resets every block, as a failed run load does. The
// wait panel is left to the caller.
int loadReaction(const std::string& path, const rdml::ChosenReaction& chosen,
                 const std::string& targetA, const std::string& targetB);

} // namespace quelt::importing
