#pragma once

// Loading one reaction of an RDML file into the window's run, as Load loads a run file (see
// import/reaction_reading.h for how a reaction is read as a run); then the same grid and the
// stage chain when automatic analysis is on.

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
