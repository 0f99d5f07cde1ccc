/*
 * Checks which runs and reactions selectReactions picks for one or two targets, and how it
 * explains a choice it cannot make. Most tests work on the document from plates, whose runs are
 * laid out so that targets share a run, are split over runs, or occur in two experiments. A
 * request names target A, target B (empty for none), the runs and the reactions. The selection
 * points into the document and copies nothing out of it, so each test keeps its document in a
 * local variable.
 */
#include "import/rdml_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quelt::test {
namespace {

using namespace quelt::importing::rdml;
using Run = importing::rdml::Run;

// With 0 points the target is present but empty, which a selection has to treat differently from a
// target with data.
TargetData data(const std::string& target, bool excluded = false, int points = 12) {
  TargetData d;
  d.target = target;
  d.excluded = excluded;
  for (int i = 1; i <= points; ++i)
    d.points.push_back({static_cast<double>(i), 1.0 + i, 60.0});
  return d;
}

// The well is "W" and the id, never the id itself, so a test can tell whether a reaction was found
// by its id or by its well.
Reaction reaction(const std::string& id, std::vector<TargetData> targets) {
  return Reaction{id, "W" + id, "S" + id, std::move(targets)};
}

// Experiment "E": a duplex run "R" (targets T1 and T2), a run per dye ("FAM" holds T1, "HEX" T2,
// paired by reaction id), and experiment "E2" with another run "FAM" holding T1.
Document plates() {
  Document doc;
  Experiment e{"E", {}};
  e.runs.push_back(Run{"R",
                       {reaction("1", {data("T1"), data("T2")}), reaction("2", {data("T1")}),
                        reaction("3", {data("T1"), data("T2", true)}),
                        reaction("4", {data("T1"), data("T2", false, 0)})}});
  e.runs.push_back(
      Run{"FAM",
          {reaction("1", {data("T3")}), reaction("2", {data("T3")}), reaction("3", {data("T3")})}});
  e.runs.push_back(
      Run{"HEX",
          {reaction("2", {data("T4")}), reaction("1", {data("T4")}), reaction("5", {data("T4")})}});
  doc.experiments.push_back(e);
  doc.experiments.push_back(Experiment{"E2", {Run{"FAM", {reaction("1", {data("T3")})}}}});
  return doc;
}

// Keeps the order of the selection, because the tests check the order as well as the choice.
std::vector<std::string> chosenIds(const Selection& s) {
  std::vector<std::string> ids;
  for (const ChosenReaction& c : s.reactions)
    ids.push_back(c.reaction->id);
  return ids;
}

std::string problemOf(const std::variant<Selection, Problem>& result) {
  const auto* problem = std::get_if<Problem>(&result);
  return problem ? problem->text : "(chosen)";
}

TEST(RdmlSelection, ADuplexWellGivesBothChannelsFromOneRun) {
  const Document doc = plates();
  const auto result = selectReactions(doc, {"T1", "T2", {}, {}});
  ASSERT_TRUE(std::holds_alternative<Selection>(result)) << problemOf(result);
  const Selection& s = std::get<Selection>(result);
  EXPECT_EQ(s.runA->id, "R");
  // Compares the pointers: both channels must come from the very same run, not from two runs with
  // equal ids.
  EXPECT_EQ(s.runB, s.runA);
  // 2 lacks T2, 3 has it excluded, 4 has no points for it.
  EXPECT_EQ(chosenIds(s), (std::vector<std::string>{"1"}));
  EXPECT_EQ(s.reactions[0].a->target, "T1");
  EXPECT_EQ(s.reactions[0].b->target, "T2");
  // Without channel B every reaction with points for T1.
  const Selection a = std::get<Selection>(selectReactions(doc, {"T1", "", {}, {}}));
  EXPECT_EQ(chosenIds(a), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(a.reactions[1].b, nullptr);
}

TEST(RdmlSelection, TargetsInARunPerDyeArePairedByReactionId) {
  const Document doc = plates();
  // "FAM" exists in two experiments and needs the "E/" before it, while "HEX" is unique and does
  // without.
  const auto result = selectReactions(doc, {"T3", "T4", {"E/FAM", "HEX"}, {}});
  ASSERT_TRUE(std::holds_alternative<Selection>(result)) << problemOf(result);
  const Selection& s = std::get<Selection>(result);
  EXPECT_EQ(s.runA->id, "FAM");
  EXPECT_EQ(s.runB->id, "HEX");
  // Reaction 3 has no partner in HEX and 5 none in FAM, so both drop out. The order is that of
  // channel A's run, although HEX lists 2 before 1.
  EXPECT_EQ(chosenIds(s), (std::vector<std::string>{"1", "2"}));
  // Reaction 2 is the first one in HEX, so pairing by position instead of id would give the wrong
  // data here.
  EXPECT_EQ(s.reactions[1].b, &doc.experiments[0].runs[2].reactions[0].data[0]);
}

TEST(RdmlSelection, ListedReactionsAreTakenAsTheyAreByIdOrWell) {
  const Document doc = plates();
  // "W3" is a well and "2" an id. The result follows the order of the request, not that of the
  // run.
  const Selection s = std::get<Selection>(selectReactions(doc, {"T1", "T2", {}, {"W3", "2"}}));
  EXPECT_EQ(chosenIds(s), (std::vector<std::string>{"3", "2"}));
  EXPECT_TRUE(s.reactions[0].b->excluded); // named, so analysed all the same
  EXPECT_EQ(s.reactions[1].b, nullptr);    // fails when loaded, with its own message
}

TEST(RdmlSelection, EveryImpossibleChoiceIsExplained) {
  const Document doc = plates();
  struct Case {
    SelectionRequest request;
    std::string problem;
  };
  // A bare "FAM" still fits both experiments and so settles nothing. With "E2/FAM" chosen, T4 is
  // out of reach because only E's HEX run has it. "W" is only the start of a well's name, and that
  // does not count as a match.
  const std::vector<Case> cases = {
      {{"T3", "", {}, {}},
       "Target 'T3' has data in several runs: 'E/FAM', 'E2/FAM'; choose one of them"},
      {{"T3", "", {"FAM"}, {}},
       "Target 'T3' has data in several runs: 'E/FAM', 'E2/FAM'; choose one of them"},
      {{"X", "", {}, {}},
       "The RDML file has no data for target 'X' (its targets: 'T1', 'T2', 'T3', 'T4')"},
      {{"T1", "", {"P"}, {}},
       "The RDML file has no run 'P' (its runs: 'E/R', 'E/FAM', 'E/HEX', 'E2/FAM')"},
      {{"T1", "", {"FAM"}, {}}, "Target 'T1' has no data in the runs chosen"},
      {{"T3", "T4", {"E2/FAM"}, {}},
       "Target 'T4' has no data in experiment 'E2' (among the runs chosen)"},
      {{"T1", "", {}, {"9"}}, "Run 'E/R' has no reaction '9'"},
      {{"T1", "T1", {"E/R"}, {"W"}}, "Run 'E/R' has no reaction 'W'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(problemOf(selectReactions(doc, c.request)), c.problem) << c.request.targetA;

  // The run's only reaction is excluded and was not asked for by name, so nothing remains. That is
  // reported as a problem and not returned as an empty selection.
  Document excluded;
  excluded.experiments.push_back(
      Experiment{"E", {importing::rdml::Run{"R", {reaction("1", {data("T", true)})}}}});
  EXPECT_EQ(problemOf(selectReactions(excluded, {"T", "", {}, {}})),
            "No reaction of run 'R' has data points for target 'T' that the file does not "
            "exclude");
}

} // namespace
} // namespace quelt::test
