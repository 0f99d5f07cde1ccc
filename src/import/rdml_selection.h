#pragma once

// Which reactions of an RDML document to analyse, and where the data of their two targets lie.
// Channel A's target decides the run; channel B's target is taken from the same run when it holds
// it, else from the one other run of the same experiment that does (cyclers that write one run
// per dye), paired by the reaction id.

#include "import/rdml_document.h"

#include <string>
#include <variant>
#include <vector>

namespace quelt::importing::rdml {

struct SelectionRequest {
  std::string targetA;
  std::string targetB;                // empty: channel B takes no target
  std::vector<std::string> runs;      // runs to choose from (ids or "experiment/run"); empty: all
  std::vector<std::string> reactions; // ids or wells; empty: every reaction with data to analyse
};

// One reaction to analyse. b is null when no target B was asked for, or when the reaction has no
// data for it.
struct ChosenReaction {
  const Reaction* reaction = nullptr;
  const TargetData* a = nullptr;
  const TargetData* b = nullptr;
};

struct Selection {
  const Experiment* experiment = nullptr;
  const Run* runA = nullptr;
  const Run* runB = nullptr; // null without target B
  std::vector<ChosenReaction> reactions;
};

// The reactions of the request. Without a list of reactions, every reaction with data points for
// the targets (or data that cannot be read, which fail when they are loaded, saying why) that the
// file does not mark as excluded; a listed reaction is taken as it is, and one lacking data fails
// when it is loaded. A problem when a target, run or reaction is not in the
// file, when a target's run is ambiguous (the runs are named), or when no reaction is left.
std::variant<Selection, Problem> selectReactions(const Document& document,
                                                 const SelectionRequest& request);

// How a run is named to the user and in the request: its id, or "experiment/run" when the file
// holds several experiments.
std::string runName(const Document& document, const Experiment& experiment, const Run& run);

} // namespace quelt::importing::rdml
