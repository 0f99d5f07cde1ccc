/*
 * Gathers the names that tie a result to its RDML reaction: the experiment, reaction, well and
 * sample once, then the run, target and sample type for each channel.
 */
#include "analysis/reaction_origin.h"

namespace quelt::analysis {

namespace rdml = importing::rdml;

ReactionOrigin reactionOrigin(const rdml::SampleIndex& samples, const rdml::Selection& selection,
                              const rdml::ChosenReaction& chosen, const std::string& targetA,
                              const std::string& targetB) {
  // The chosen reaction must be set: it is dereferenced unchecked, unlike the runs, experiment and
  // sample.
  const rdml::Reaction& reaction = *chosen.reaction;
  const rdml::Sample* sample = samples.find(reaction.sample);
  const auto channel = [&](const rdml::Run* run, const std::string& target) {
    ReactionOrigin::Channel c;
    // A channel without a target keeps its defaults, even when its run is selected.
    if (target.empty()) return c;
    c.run = run ? run->id : std::string();
    c.target = target;
    c.sampleType = sample ? sample->typeFor(target) : "unkn";
    return c;
  };
  ReactionOrigin origin;
  origin.experiment = selection.experiment ? selection.experiment->id : std::string();
  origin.reaction = reaction.id;
  origin.well = reaction.well;
  origin.sample = reaction.sample;
  origin.channels = {channel(selection.runA, targetA), channel(selection.runB, targetB)};
  return origin;
}

} // namespace quelt::analysis
