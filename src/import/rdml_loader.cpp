#include "import/rdml_loader.h"

#include "data/data_store.h"
#include "import/measured_run.h"
#include "panel/colors.h"
#include "panel/dialogs.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace quelt::importing {

namespace {

using namespace quelt::data;
namespace MP = quelt::panel::MainPanel;

constexpr int kMinimumPoints = 10;
// Where a reaction's points go in the raw column array: channel c's times, values and
// temperatures in columns 3c, 3c + 1 and 3c + 2.
constexpr int kColumnsPerChannel = 3;

bool reads(int entry) {
  return hasData[static_cast<std::size_t>(entry)] != 0;
}

std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

std::string nameOf(const rdml::Reaction& reaction) {
  return quoted(reaction.id) + (reaction.well == reaction.id ? "" : " (" + reaction.well + ")");
}

struct StoredPoints {
  int count = 0;
  bool temperatures = true; // every point has one
};

// Stores a target's points in cycle order into channel c's columns, as a run file's lines would
// be: points without a finite cycle or fluorescence are passed over, and at most 32,000 are
// kept.
StoredPoints storePoints(const rdml::TargetData& data, int c) {
  std::vector<rdml::DataPoint> points;
  std::copy_if(data.points.begin(), data.points.end(), std::back_inserter(points),
               [](const rdml::DataPoint& p) {
                 return std::isfinite(p.cycle) && std::isfinite(p.fluorescence);
               });
  std::stable_sort(
      points.begin(), points.end(),
      [](const rdml::DataPoint& a, const rdml::DataPoint& b) { return a.cycle < b.cycle; });
  if (points.size() >= static_cast<std::size_t>(kCapacity)) {
    panel::messagePopup("Warning", "The data file has too many rows(>=32000), it may be truncated");
    points.resize(static_cast<std::size_t>(kCapacity));
  }
  StoredPoints stored;
  stored.count = static_cast<int>(points.size());
  for (int i = 0; i < stored.count; ++i) {
    const rdml::DataPoint& p = points[static_cast<std::size_t>(i)];
    colData.at(kColumnsPerChannel * c, i) = p.cycle;
    colData.at(kColumnsPerChannel * c + 1, i) = p.fluorescence;
    colData.at(kColumnsPerChannel * c + 2, i) = p.temperature;
    stored.temperatures = stored.temperatures && std::isfinite(p.temperature);
  }
  return stored;
}

std::span<const double> stored(int column, int count) {
  return std::span<const double>(colData.columns[static_cast<std::size_t>(column)])
      .first(static_cast<std::size_t>(count));
}

// Puts the targets' points where the column format reads channels A and B, then resamples.
std::optional<int> readReaction(const rdml::ChosenReaction& chosen, const std::string& targetA,
                                const std::string& targetB) {
  MeasuredRun run;
  for (int c : {Channel::A, Channel::B}) {
    if (!reads(kValueEntry + c)) continue;
    const rdml::TargetData* data = c == Channel::A ? chosen.a : chosen.b;
    const std::string& target = c == Channel::A ? targetA : targetB;
    if (data && !data->problem.empty()) {
      panel::messagePopup("Error",
                          "Reaction " + nameOf(*chosen.reaction) + " has data for target " +
                              quoted(target) + " that cannot be read",
                          data->problem);
      return std::nullopt;
    }
    if (!data || data->points.empty()) {
      panel::messagePopup("Error", "Reaction " + nameOf(*chosen.reaction) +
                                       " has no data points for target " + quoted(target));
      return std::nullopt;
    }
    const StoredPoints points = storePoints(*data, c);
    if (points.count < kMinimumPoints) {
      panel::messagePopup("Error", "Reaction " + nameOf(*chosen.reaction) +
                                       " has fewer than 10 data points for target " +
                                       quoted(target));
      return std::nullopt;
    }
    if (reads(kTempEntry + c) && !points.temperatures) {
      panel::messagePopup("Error", "The column format reads temperatures, and reaction " +
                                       nameOf(*chosen.reaction) +
                                       " has none for every data point of target " +
                                       quoted(target));
      return std::nullopt;
    }
    run.name = "reaction " + nameOf(*chosen.reaction);
    run.timeSource[static_cast<std::size_t>(c)] = run.name + ", target " + quoted(target);
    const auto at = [c](int e) { return static_cast<std::size_t>(e + c); };
    run.entries[at(kTimeEntry)] = stored(kColumnsPerChannel * c, points.count);
    run.entries[at(kValueEntry)] = stored(kColumnsPerChannel * c + 1, points.count);
    run.entries[at(kTempEntry)] = stored(kColumnsPerChannel * c + 2, points.count);
    if (c == Channel::A) colData.runLines = points.count;
  }
  return resampleMeasured(run);
}

} // namespace

std::optional<rdml::Problem> formatFitsReactions(bool withTargetB) {
  if (reads(kValueEntry + Channel::NA) || reads(kValueEntry + Channel::NB))
    return rdml::Problem{"The column format reads negative controls (NA, NB), which RDML "
                         "reactions do not hold: choose a format without them"};
  if (!reads(kValueEntry + Channel::A))
    return rdml::Problem{"The column format has no channel A for the reaction's target"};
  if (reads(kValueEntry + Channel::B) && !withTargetB)
    return rdml::Problem{"The column format reads channel B: name a target for it, or choose "
                         "a format without channel B"};
  if (!reads(kValueEntry + Channel::B) && withTargetB)
    return rdml::Problem{"The column format has no channel B for a second target: choose a "
                         "format with channel B"};
  return std::nullopt;
}

int loadReaction(const std::string& path, const rdml::ChosenReaction& chosen,
                 const std::string& targetA, const std::string& targetB) {
  if (panel::textBgColor(panel::mainpanel, MP::Columns) == panel::Color::Red) {
    panel::messagePopup("Error", "Column format is not valid");
    return -1;
  }
  if (const auto problem = formatFitsReactions(!targetB.empty())) {
    panel::messagePopup("Error", problem->text);
    return -1;
  }
  QUELTfilename = path;
  panel::setString(panel::mainpanel, MP::Filename,
                   std::filesystem::path(path).filename().string() + " " + chosen.reaction->well);
  return finishLoad(readReaction(chosen, targetA, targetB));
}

} // namespace quelt::importing
