/*
 * Carries a plate's results over to RDML. plateTableDocument makes a new document from the wells
 * of a plate table and writes into each well the place it got there; plateCqs later uses these
 * places to address each outcome. For a plate table the document must therefore be made before the
 * Cqs are collected, while wells read from RDML already have their places.
 */
#include "import/plate_rdml.h"

#include "import/rdml_export.h"

#include <algorithm>
#include <map>

namespace quelt::importing::rdml {

namespace {

struct Position {
  int row = 0;    // from 0, A
  int column = 0; // from 0, 1
};

// "B3" is row 1, column 2; none for a name that is no well of a plate of up to 384.
std::optional<Position> positionOf(const std::string& name) {
  const std::optional<std::string> spelled = plate::wellName(name);
  if (!spelled) return std::nullopt;
  // wellName has accepted the name, so a row letter comes first and the column number follows:
  // "P24" gives row 15, column 23.
  return Position{(*spelled)[0] - 'A', std::stoi(spelled->substr(1)) - 1};
}

// The plate that holds every well: 96 (8 x 12) when they fit, else 384 (16 x 24).
std::pair<int, int> plateSize(const plate::Plate& plate) {
  // One well outside the 8 x 12 field is enough: "A13" has column 12 and makes it a plate of 384.
  for (const plate::Well& well : plate.wells)
    if (const auto at = positionOf(well.well); at && (at->row >= 8 || at->column >= 12))
      return {16, 24};
  return {8, 12};
}

TargetData dataOf(const plate::Well& well) {
  TargetData data;
  data.target = well.target;
  // Pairs up to the shorter of the two lists. The x value goes in as the cycle even when the axis
  // is a time.
  for (std::size_t i = 0; i < std::min(well.curve.x.size(), well.curve.fluorescence.size()); ++i)
    data.points.push_back({well.curve.x[i], well.curve.fluorescence[i]});
  return data;
}

bool sameQuantity(const std::optional<plate::Quantity>& a,
                  const std::optional<plate::Quantity>& b) {
  // Two absent quantities agree; an absent and a present one do not.
  if (!a || !b) return !a && !b;
  return a->value == b->value && a->unit == b->unit;
}

// A sample's type and quantity from its wells: one for every target where the wells agree, else
// one per target.
Sample sampleOf(const std::string& name, const std::vector<const plate::Well*>& wells) {
  Sample sample{name, {}, {}};
  const bool sameType = std::all_of(wells.begin(), wells.end(), [&](const plate::Well* w) {
    return w->type == wells.front()->type;
  });
  const bool sameAmount = std::all_of(wells.begin(), wells.end(), [&](const plate::Well* w) {
    return sameQuantity(w->quantity, wells.front()->quantity);
  });
  std::vector<std::string> targets;
  for (const plate::Well* w : wells) {
    // The first well of a target speaks for it; later wells of that target add nothing.
    if (std::find(targets.begin(), targets.end(), w->target) != targets.end()) continue;
    targets.push_back(w->target);
    // An empty target stands for all of them. A sample that is std in its wells for both targets
    // gets one type entry without a target; std for one and unkn for the other gives two entries,
    // each naming its target.
    const std::string target = sameType ? "" : w->target;
    if (!sameType || sample.types.empty())
      sample.types.push_back({std::string(plate::sampleTypeCode(w->type)), target});
    // When the amounts agree, the first entry serves all targets and the rest are skipped.
    if (w->quantity && (!sameAmount || sample.quantities.empty()))
      sample.quantities.push_back(
          {w->quantity->value, w->quantity->unit, sameAmount ? "" : w->target});
  }
  return sample;
}

} // namespace

Document plateTableDocument(plate::Plate& plate, const std::string& runId) {
  // Settled over the whole plate first, since the reaction ids below depend on the number of
  // columns.
  const auto [rows, columns] = plateSize(plate);
  Run run{runId, {}, rows, columns};
  // Holds indexes into run.reactions, which are valid only until the sort below.
  std::map<std::string, std::size_t> reactionOf; // by reaction id
  std::map<std::string, std::vector<const plate::Well*>> samples;
  std::vector<std::string> sampleOrder;
  Document document;
  for (plate::Well& well : plate.wells) {
    const std::optional<Position> at = positionOf(well.well);
    // A name that is no well position gets no reaction, and its place is left as it was.
    if (!at) continue;
    // Numbered from 1 along the rows: B3 is 1 * 12 + 2 + 1 = 15 on a plate of 96, but 1 * 24 + 2 +
    // 1 = 27 on one of 384.
    const std::string id = std::to_string(at->row * columns + at->column + 1);
    // emplace leaves an existing entry alone, so a second well at the same position adds its data
    // to the reaction already there.
    auto [found, added] = reactionOf.emplace(id, run.reactions.size());
    if (added) run.reactions.push_back({id, well.well, well.sample, {}});
    run.reactions[found->second].data.push_back(dataOf(well));
    well.place = {kRunsExperiment, runId, id};
    // An empty list means the sample is new. The map sorts by name, so the order of first
    // appearance is kept apart.
    if (samples[well.sample].empty()) sampleOrder.push_back(well.sample);
    // The pointers stay valid because plate.wells does not grow while they are in use.
    samples[well.sample].push_back(&well);
    if (std::none_of(document.targets.begin(), document.targets.end(),
                     [&](const Target& t) { return t.id == well.target; }))
      document.targets.push_back({well.target, "toi", ""});
  }
  // Reactions in the order of their positions, as the plate lays them out.
  std::sort(run.reactions.begin(), run.reactions.end(),
            [](const Reaction& a, const Reaction& b) { return std::stoi(a.id) < std::stoi(b.id); });
  for (const std::string& name : sampleOrder)
    document.samples.push_back(sampleOf(name, samples[name]));
  document.version = kWrittenVersion;
  document.experiments.push_back({kRunsExperiment, {std::move(run)}});
  return document;
}

std::vector<FoundCq> plateCqs(const plate::Plate& plate, std::span<const WellOutcome> outcomes) {
  std::vector<FoundCq> cqs;
  // Outcomes belong to wells by index; a surplus on either side is left out.
  for (std::size_t i = 0; i < std::min(plate.wells.size(), outcomes.size()); ++i) {
    const plate::RdmlPlace& place = plate.wells[i].place;
    // Without a reaction id there is nowhere in the document to write to.
    if (place.reaction.empty()) continue;
    cqs.push_back({place.experiment, place.run, place.reaction, plate.wells[i].target,
                   outcomes[i].cq, outcomes[i].quantity});
  }
  return cqs;
}

} // namespace quelt::importing::rdml
