/*
 * Decides which run and which reactions are analysed for target A and, when one is asked for,
 * target B. selectReactions narrows the document's runs to those the request allows, finds the
 * single run holding target A, then finds target B in that run or in another run of the same
 * experiment, and last picks the reactions and pairs their data. Each step can end in a Problem
 * that tells the user what to choose instead. The selection points into the document and copies
 * nothing from it, so the document must outlive it and stay unchanged.
 */
#include "import/rdml_selection.h"

#include <algorithm>
#include <unordered_map>

namespace quelt::importing::rdml {

namespace {

// A run together with its experiment, because a run id alone may occur in more than one
// experiment. Both pointers refer into the document.
struct RunRef {
  const Experiment* experiment = nullptr;
  const Run* run = nullptr;
};

std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names)
    text += (text.empty() ? "" : ", ") + quoted(name);
  return text.empty() ? "none" : text;
}

// An entry for the target is enough here, even one that is excluded or has no points; usable makes
// that distinction later, per reaction.
bool holds(const Run& run, const std::string& target) {
  return std::any_of(run.reactions.begin(), run.reactions.end(),
                     [&target](const Reaction& r) { return r.find(target) != nullptr; });
}

// Each target once, in the order of first appearance, taken from the reactions and not from the
// document's target list, which may name targets without data.
std::vector<std::string> targetsWithData(const Document& document) {
  std::vector<std::string> targets;
  for (const Experiment& experiment : document.experiments)
    for (const Run& run : experiment.runs)
      for (const Reaction& reaction : run.reactions)
        for (const TargetData& data : reaction.data)
          if (std::find(targets.begin(), targets.end(), data.target) == targets.end())
            targets.push_back(data.target);
  return targets;
}

std::vector<RunRef> everyRun(const Document& document) {
  std::vector<RunRef> runs;
  for (const Experiment& experiment : document.experiments)
    for (const Run& run : experiment.runs)
      runs.push_back({&experiment, &run});
  return runs;
}

std::vector<std::string> names(const Document& document, const std::vector<RunRef>& runs) {
  std::vector<std::string> result;
  for (const RunRef& ref : runs)
    result.push_back(runName(document, *ref.experiment, *ref.run));
  return result;
}

// The runs the request allows: those it names (each name must name one), or all.
std::variant<std::vector<RunRef>, Problem> allowedRuns(const Document& document,
                                                       const std::vector<std::string>& wanted) {
  const std::vector<RunRef> all = everyRun(document);
  if (wanted.empty()) return all;
  std::vector<RunRef> allowed;
  for (const std::string& name : wanted) {
    bool found = false;
    // The search goes on after a match: a bare run id can fit runs in several experiments, and all
    // of them stay candidates until runOf looks for the target.
    for (const RunRef& ref : all) {
      if (name != ref.run->id && name != ref.experiment->id + "/" + ref.run->id) continue;
      found = true;
      allowed.push_back(ref);
    }
    if (!found)
      return Problem{"The RDML file has no run " + quoted(name) +
                     " (its runs: " + listed(names(document, all)) + ")"};
  }
  return allowed;
}

// The one run among the candidates that holds data for the target.
std::variant<RunRef, Problem> runOf(const Document& document, const std::vector<RunRef>& candidates,
                                    const std::string& target, const Experiment* within) {
  std::vector<RunRef> holding;
  for (const RunRef& ref : candidates)
    if ((!within || ref.experiment == within) && holds(*ref.run, target)) holding.push_back(ref);
  // Only a single holder is accepted; the choice between several is left to the user.
  if (holding.size() == 1) return holding.front();
  if (holding.size() > 1)
    return Problem{"Target " + quoted(target) + " has data in several runs: " +
                   listed(names(document, holding)) + "; choose one of them"};
  // No candidate holds the target. The causes are tried from widest to narrowest: absent from the
  // whole file, absent from the experiment, or absent from the runs chosen.
  const std::vector<std::string> targets = targetsWithData(document);
  if (std::find(targets.begin(), targets.end(), target) == targets.end())
    return Problem{"The RDML file has no data for target " + quoted(target) +
                   " (its targets: " + listed(targets) + ")"};
  if (within)
    return Problem{"Target " + quoted(target) + " has no data in experiment " + quoted(within->id) +
                   " (among the runs chosen)"};
  return Problem{"Target " + quoted(target) + " has no data in the runs chosen"};
}

// A run's reactions by id and by well, looked up without a search through the run.
class Reactions {
public:
  // A null run leaves both maps empty, so that every lookup finds nothing. The maps keep pointers
  // into the run's reactions.
  explicit Reactions(const Run* run) {
    if (!run) return;
    for (const Reaction& reaction : run->reactions) {
      byId_.emplace(reaction.id, &reaction);
      // A well two reactions share names neither.
      const auto [at, added] = byWell_.emplace(reaction.well, &reaction);
      // The entry is set to null and not erased, or a third reaction in the same well would be
      // added as if it were the only one.
      if (!added) at->second = nullptr;
    }
  }
  const Reaction* withId(const std::string& id) const {
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
  }
  // A reaction named by its id, else by its well when one reaction has that well.
  const Reaction* named(const std::string& name) const {
    // The id wins over the well: a name that is one reaction's id and another's well means the
    // first.
    if (const Reaction* reaction = withId(name)) return reaction;
    const auto found = byWell_.find(name);
    return found == byWell_.end() ? nullptr : found->second;
  }

private:
  std::unordered_map<std::string, const Reaction*> byId_, byWell_;
};

// Target B's data for a reaction of run A: of the same reaction, or of the reaction with its id in
// run B.
const TargetData* dataB(const Selection& selection, const Reactions& runB, const Reaction& reaction,
                        const std::string& target) {
  if (!selection.runB) return nullptr;
  // Across two runs reactions pair by id, not by well. Within one run the reaction is its own
  // partner, and runB is then empty and must not be asked.
  const Reaction* paired = selection.runB == selection.runA ? &reaction : runB.withId(reaction.id);
  return paired ? paired->find(target) : nullptr;
}

// Data to analyse: points, or a problem that the load will name, and not excluded.
bool usable(const TargetData* data) {
  return data && (!data->points.empty() || !data->problem.empty()) && !data->excluded;
}

} // namespace

// The experiment is put in front only when there are several. allowedRuns accepts both forms, so a
// name shown in a message can be used in a request.
std::string runName(const Document& document, const Experiment& experiment, const Run& run) {
  return document.experiments.size() > 1 ? experiment.id + "/" + run.id : run.id;
}

std::variant<Selection, Problem> selectReactions(const Document& document,
                                                 const SelectionRequest& request) {
  auto allowed = allowedRuns(document, request.runs);
  if (auto* problem = std::get_if<Problem>(&allowed)) return *problem;
  const auto& candidates = std::get<std::vector<RunRef>>(allowed);
  auto runA = runOf(document, candidates, request.targetA, nullptr);
  if (auto* problem = std::get_if<Problem>(&runA)) return *problem;
  Selection selection;
  selection.experiment = std::get<RunRef>(runA).experiment;
  selection.runA = std::get<RunRef>(runA).run;
  if (!request.targetB.empty()) {
    // Run A comes first for target B, so other runs that also hold B cause no ambiguity. Only when
    // run A has none are the other candidates searched, and only within its experiment.
    if (holds(*selection.runA, request.targetB)) {
      selection.runB = selection.runA;
    } else {
      auto runB = runOf(document, candidates, request.targetB, selection.experiment);
      if (auto* problem = std::get_if<Problem>(&runB)) return *problem;
      selection.runB = std::get<RunRef>(runB).run;
    }
  }

  const Reactions reactionsA(selection.runA);
  // Null when both targets share a run, and also when no target B was asked for, since runB is
  // then still null.
  const Reactions reactionsB(selection.runB != selection.runA ? selection.runB : nullptr);
  const auto choose = [&](const Reaction& reaction) {
    return ChosenReaction{&reaction, reaction.find(request.targetA),
                          dataB(selection, reactionsB, reaction, request.targetB)};
  };
  const std::string runAName = runName(document, *selection.experiment, *selection.runA);
  // Reactions asked for by name are taken in the order of the request and without the usable
  // check, so their data may be excluded, or null where the reaction has none for a target.
  for (const std::string& name : request.reactions) {
    const Reaction* reaction = reactionsA.named(name);
    if (!reaction) return Problem{"Run " + quoted(runAName) + " has no reaction " + quoted(name)};
    selection.reactions.push_back(choose(*reaction));
  }
  // With no names given, a reaction must have usable data for each target requested. Finding none
  // is a Problem, so a selection that is returned holds at least one reaction.
  if (request.reactions.empty()) {
    for (const Reaction& reaction : selection.runA->reactions) {
      const ChosenReaction chosen = choose(reaction);
      if (usable(chosen.a) && (request.targetB.empty() || usable(chosen.b)))
        selection.reactions.push_back(chosen);
    }
    if (selection.reactions.empty())
      return Problem{
          "No reaction of run " + quoted(runAName) + " has data points for " +
          (request.targetB.empty() ? "target " + quoted(request.targetA) : "both targets") +
          " that the file does not exclude"};
  }
  return selection;
}

} // namespace quelt::importing::rdml
