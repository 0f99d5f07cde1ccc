#pragma once

// The names of an RDML reaction that go into its result record.

#include "analysis/result_record.h"
#include "import/rdml_document.h"
#include "import/rdml_selection.h"

#include <string>

namespace quelt::analysis {

// The reaction `chosen` of `selection` as the record names it: channel A reads targetA from the
// selection's run A, channel B targetB (may be empty: none) from its run B.
ReactionOrigin reactionOrigin(const importing::rdml::SampleIndex& samples,
                              const importing::rdml::Selection& selection,
                              const importing::rdml::ChosenReaction& chosen,
                              const std::string& targetA, const std::string& targetB);

} // namespace quelt::analysis
