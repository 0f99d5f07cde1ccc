/*
 * Builds a plate on a cycle axis from the chosen targets of an RDML document. For each distinct
 * target plateOf has selectReactions pick the run and its reactions, and wellOf turns each
 * reaction into a well with the curve from curveOf. A selection that fails ends the whole call, so
 * no partial plate comes back.
 */
#include "import/plate_from_rdml.h"

#include "import/rdml_selection.h"

#include <algorithm>
#include <cmath>

namespace quelt::importing::rdml {

namespace {

// The points in cycle order; a point the cycler did not read (not a number) is passed over.
plate::Curve curveOf(const TargetData& data) {
  std::vector<DataPoint> points;
  // Filtered before the sort, because a NaN cycle would break the ordering that std::stable_sort
  // requires.
  for (const DataPoint& point : data.points)
    if (std::isfinite(point.cycle) && std::isfinite(point.fluorescence)) points.push_back(point);
  // Stable, so points of the same cycle keep the document's order.
  std::stable_sort(points.begin(), points.end(),
                   [](const DataPoint& a, const DataPoint& b) { return a.cycle < b.cycle; });
  plate::Curve curve;
  for (const DataPoint& point : points) {
    curve.x.push_back(point.cycle);
    curve.fluorescence.push_back(point.fluorescence);
  }
  return curve;
}

plate::Well wellOf(const Document& document, const Selection& selection,
                   const ChosenReaction& chosen) {
  const Reaction& reaction = *chosen.reaction;
  const TargetData& data = *chosen.a;
  plate::Well well;
  // plateCqs reads this place later to address the well's results to the right reaction.
  well.place = {selection.experiment->id, selection.runA->id, reaction.id};
  well.well = reaction.well;
  well.sample = reaction.sample;
  well.target = data.target;
  if (const Sample* sample = document.sample(reaction.sample)) {
    // A missing or unrecognized type counts as unknown rather than as a problem.
    well.type = plate::sampleTypeOf(sample->typeFor(data.target)).value_or(plate::SampleType::Unkn);
    if (const std::optional<Quantity> quantity = sample->quantityFor(data.target))
      well.quantity = plate::Quantity{quantity->value, quantity->unit};
  }
  well.curve = curveOf(data);
  return well;
}

std::string targetList(const Document& document) {
  std::string text;
  for (const Target& target : document.targets)
    text += (text.empty() ? "'" : ", '") + target.id + "'";
  return text.empty() ? "none" : text;
}

} // namespace

std::variant<plate::Plate, plate::Problem> plateOf(const Document& document,
                                                   const PlateRequest& request) {
  if (request.targets.empty())
    return plate::Problem{"No target chosen (the file's targets: " + targetList(document) + ")"};
  plate::Plate plate;
  plate.axis = plate::Axis::Cycle;
  std::vector<std::string> done;
  for (const std::string& target : request.targets) {
    // A target asked for twice would otherwise put its wells on the plate twice.
    if (std::find(done.begin(), done.end(), target) != done.end()) continue;
    done.push_back(target);
    // One selection per target: the wells come grouped by target in the order asked for, and a
    // reaction with data for two targets gives two wells of the same name.
    auto selection = selectReactions(document, {target, "", request.runs, {}});
    if (auto* problem = std::get_if<Problem>(&selection)) return plate::Problem{problem->text};
    const Selection& chosen = std::get<Selection>(selection);
    for (const ChosenReaction& reaction : chosen.reactions)
      plate.wells.push_back(wellOf(document, chosen, reaction));
  }
  return plate;
}

} // namespace quelt::importing::rdml
