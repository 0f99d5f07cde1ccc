#pragma once

// Loading one reaction of an RDML file into the window's run, as Load loads a run file (see
// import/reaction_reading.h for how a reaction is read as a run); then the same grid and the
// stage chain when automatic analysis is on.

#include "analysis/result_record.h"
#include "import/rdml_document.h"
#include "import/rdml_selection.h"

#include <optional>
#include <string>

namespace quelt::session {

// Whether the column format in force can take a reaction with (or without) a target for channel
// B; the problem when it cannot.
std::optional<importing::rdml::Problem> formatFitsReactions(bool withTargetB);

// The reaction the loaded run is, with its well, sample and targets; empty for a run file.
extern std::optional<analysis::ReactionOrigin> loadedReaction;

// "plate.rdml, well B3, sample S2 (std), target T1 of run R1": the reaction as the window's
// title names it.
std::string reactionTitle(const std::string& path, const analysis::ReactionOrigin& origin);

// Loads the chosen reaction of the RDML file at path (shown as the loaded file, with the
// reaction's well). Returns 0 after a load and -1 after a failure, whose message has been shown;
// a failure after the checks of the format resets every block, as a failed run load does. The
// wait panel is left to the caller.
// `origin` names the reaction in what the window and its reports show.
int loadReaction(const std::string& path, const importing::rdml::ChosenReaction& chosen,
                 const std::string& targetA, const std::string& targetB,
                 std::optional<analysis::ReactionOrigin> origin = std::nullopt);

} // namespace quelt::session
