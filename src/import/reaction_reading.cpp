/*
 * Turns one chosen RDML reaction into a run laid out like one read from a run file. One function
 * tells whether a column format suits a reaction; the other takes channels A and B in turn, cleans
 * and orders the target's points, and stores them in three columns per channel, with the run's
 * entries pointing at those columns. An error returns at once with its message and no run, even if
 * channel A was already read, while the warning about too many rows lets the reading go on.
 */
#include "import/reaction_reading.h"

#include "data/limits.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace quelt::importing {

namespace {

namespace Channel = data::Channel;

constexpr int kMinimumPoints = 10;
// Where a reaction's points go among the run's columns: channel c's times, values and
// temperatures in columns 3c, 3c + 1 and 3c + 2.
constexpr int kColumnsPerChannel = 3;

std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

std::string nameOf(const rdml::Reaction& reaction) {
  // Id "5" in well "A5" gives '5' (A5); when id and well are the same, the well is left out.
  return quoted(reaction.id) + (reaction.well == reaction.id ? "" : " (" + reaction.well + ")");
}

// A target's points in cycle order, as a run file's lines would be: points without a finite
// cycle or fluorescence are passed over, and at most 32,000 are kept.
std::vector<rdml::DataPoint> orderedPoints(const rdml::TargetData& data, text::Messages& messages) {
  std::vector<rdml::DataPoint> points;
  // This has to come before the sort, since a NaN cycle would break the ordering the sort relies
  // on.
  std::copy_if(data.points.begin(), data.points.end(), std::back_inserter(points),
               [](const rdml::DataPoint& p) {
                 return std::isfinite(p.cycle) && std::isfinite(p.fluorescence);
               });
  // Being stable, the sort leaves points of equal cycle in the order they had in the data;
  // duplicates are kept.
  std::stable_sort(
      points.begin(), points.end(),
      [](const rdml::DataPoint& a, const rdml::DataPoint& b) { return a.cycle < b.cycle; });
  // The warning already comes at exactly kCapacity points, when the resize drops nothing. Since
  // the points are sorted by now, those cut off are the ones with the highest cycles.
  if (points.size() >= static_cast<std::size_t>(data::kCapacity)) {
    messages.push_back(
        text::warning("The data file has too many rows(>=32000), it may be truncated"));
    points.resize(static_cast<std::size_t>(data::kCapacity));
  }
  return points;
}

} // namespace

std::optional<rdml::Problem> formatFitsReactions(const ColumnMap& map, bool withTargetB) {
  if (map.channel(Channel::NA) || map.channel(Channel::NB))
    return rdml::Problem{"The column format reads negative controls (NA, NB), which RDML "
                         "reactions do not hold: choose a format without them"};
  if (!map.channel(Channel::A))
    return rdml::Problem{"The column format has no channel A for the reaction's target"};
  // Channel B and its target must come together: this test catches a format with B but no target,
  // the next one a target without B.
  if (map.channel(Channel::B) && !withTargetB)
    return rdml::Problem{"The column format reads channel B: name a target for it, or choose "
                         "a format without channel B"};
  if (!map.channel(Channel::B) && withTargetB)
    return rdml::Problem{"The column format has no channel B for a second target: choose a "
                         "format with channel B"};
  return std::nullopt;
}

ReactionReading readReaction(const std::string& path, const rdml::ChosenReaction& chosen,
                             const std::string& targetA, const std::string& targetB,
                             const ColumnMap& map) {
  ReactionReading result;
  data::Run run;
  run.file = path;
  // The columns for both channels are made even when the map lacks B, whose three then stay empty.
  run.columns.resize(static_cast<std::size_t>(kColumnsPerChannel * 2));
  const rdml::Reaction& reaction = *chosen.reaction;
  for (int c : {Channel::A, Channel::B}) {
    if (!map.channel(c)) continue;
    const rdml::TargetData* data = c == Channel::A ? chosen.a : chosen.b;
    const std::string& target = c == Channel::A ? targetA : targetB;
    // Tested before the point count, so that unreadable data is reported with its own reason and
    // not as missing points.
    if (data && !data->problem.empty()) {
      result.messages.push_back(text::error("Reaction " + nameOf(reaction) +
                                                " has data for target " + quoted(target) +
                                                " that cannot be read",
                                            data->problem));
      return result;
    }
    if (!data || data->points.empty()) {
      result.messages.push_back(text::error("Reaction " + nameOf(reaction) +
                                            " has no data points for target " + quoted(target)));
      return result;
    }
    const std::vector<rdml::DataPoint> points = orderedPoints(*data, result.messages);
    // Counted after filtering: 12 points of which 3 have no finite fluorescence leave 9 and fail.
    if (points.size() < static_cast<std::size_t>(kMinimumPoints)) {
      result.messages.push_back(text::error("Reaction " + nameOf(reaction) +
                                            " has fewer than 10 data points for target " +
                                            quoted(target)));
      return result;
    }
    // Looks only at the points kept, so a point passed over for its cycle or fluorescence cannot
    // fail the reaction by lacking a temperature.
    const bool temperatures = std::all_of(
        points.begin(), points.end(), [](const auto& p) { return std::isfinite(p.temperature); });
    if (map.series(data::kTempEntry + c) && !temperatures) {
      result.messages.push_back(
          text::error("The column format reads temperatures, and reaction " + nameOf(reaction) +
                      " has none for every data point of target " + quoted(target)));
      return result;
    }
    // The six columns leave room for channel numbers 0 and 1 only; channel 1 starts at column 3
    // and ends at column 5.
    const int first = kColumnsPerChannel * c;
    auto& times = run.columns[static_cast<std::size_t>(first)];
    auto& values = run.columns[static_cast<std::size_t>(first + 1)];
    auto& temps = run.columns[static_cast<std::size_t>(first + 2)];
    for (const rdml::DataPoint& p : points) {
      times.push_back(p.cycle);
      values.push_back(p.fluorescence);
      // Stored even when not finite, so that a channel's three columns stay equally long; the
      // entry set below points at them only if the map reads temperatures.
      temps.push_back(p.temperature);
    }
    // The run's line count follows channel A alone; channel B may hold a different number of
    // points.
    if (c == Channel::A) run.runLines = static_cast<int>(points.size());
    run.name = "reaction " + nameOf(reaction);
    run.timeSource[static_cast<std::size_t>(c)] = run.name + ", target " + quoted(target);
    run.entry[static_cast<std::size_t>(data::kTimeEntry + c)] = first;
    run.entry[static_cast<std::size_t>(data::kValueEntry + c)] = first + 1;
    if (map.series(data::kTempEntry + c))
      run.entry[static_cast<std::size_t>(data::kTempEntry + c)] = first + 2;
  }
  // The run is handed over only here, once each channel the map reads has passed its checks.
  result.run = std::move(run);
  return result;
}

} // namespace quelt::importing
