#include "import/grid.h"

#include "import/load_details.h"
#include "import/resampling.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace quelt::importing {

namespace {

using data::kCapacity;
using data::kChannels;
using data::kSeries;

// Where an enabled channel's time does not strictly increase, said for people; nothing when
// every one does.
std::optional<std::string> timeFault(const data::Run& run, const ColumnMap& map) {
  for (int c = 0; c < kChannels; ++c) {
    if (!map.channel(c)) continue;
    const std::span<const double> t = run.times(c);
    const auto at =
        std::adjacent_find(t.begin(), t.end(), [](double a, double b) { return !(b > a); });
    if (at == t.end()) continue;
    return timeNotRisingDetail(run.timeSource[static_cast<std::size_t>(c)], c,
                               static_cast<int>(at - t.begin()) + 2, *at, *(at + 1));
  }
  return std::nullopt;
}

// Grid steps per file time unit.
double stepsPerTimeUnit(const ColumnMap& map) {
  return map.timeBase / map.interval;
}

// Samples of the grid: from time 0 to the latest last time of the enabled channels.
int gridLength(const data::Run& run, const ColumnMap& map, text::Messages& messages) {
  double last = 0;
  for (int c = 0; c < kChannels; ++c)
    if (map.channel(c)) last = std::max(last, run.times(c).back());
  double steps = last * stepsPerTimeUnit(map);
  if (!(steps + 1 <= kCapacity)) {
    messages.push_back(text::warning(
        "Data interpolation will generate too much data (>32000). Data will be truncated",
        gridTooLongDetail(last * map.timeBase / 60.0, std::floor(steps) + 1, map.interval,
                          (kCapacity - 1) * map.interval / 60.0)));
    steps = kCapacity - 1;
  }
  return static_cast<int>(std::floor(steps)) + 1;
}

int timeEntryOf(int k) {
  return data::kTimeEntry + k % kChannels;
}

// The first enabled series before series k that reads the same times and values, or -1.
// One temperature column commonly feeds both temperature series of a channel pair.
int twinOf(const data::Run& run, const ColumnMap& map, int k) {
  for (int e = 0; e < k; ++e)
    if (map.series(e) && run.shared(timeEntryOf(e), timeEntryOf(k)) && run.shared(e, k)) return e;
  return -1;
}

// Resamples series k and every later enabled series over the same times in one go: they share
// their knots. Twins are marked done and left to be copied.
bool resampleSharedTimes(const data::Run& run, const ColumnMap& map, int k, data::Block& block,
                         std::array<bool, kSeries>& done, std::span<double> storage) {
  std::array<std::span<const double>, kSeries> values;
  std::array<std::span<double>, kSeries> samples;
  std::size_t count = 0;
  for (int e = k; e < kSeries; ++e) {
    if (!map.series(e) || !run.shared(timeEntryOf(e), timeEntryOf(k))) continue;
    done[static_cast<std::size_t>(e)] = true;
    if (twinOf(run, map, e) >= 0) continue;
    values[count] = run.readings(e);
    samples[count] = block.seriesRow(e);
    ++count;
  }
  return resampleSeries(run.times(k % kChannels), std::span(values).first(count),
                        stepsPerTimeUnit(map), std::span(samples).first(count), storage);
}

} // namespace

GridResult resampleRun(const data::Run& run, const ColumnMap& map) {
  GridResult result;
  if (const std::optional<std::string> fault = timeFault(run, map)) {
    result.messages.push_back(
        text::error("Time data indeces are not sequential and unique", *fault));
    return result;
  }
  const int n = gridLength(run, map, result.messages);
  std::array<bool, kSeries> present{};
  for (int k = 0; k < kSeries; ++k)
    present[static_cast<std::size_t>(k)] = map.series(k);
  data::Block block = data::Block::sized(n, present);
  for (int i = 0; i < n; ++i)
    block.time[static_cast<std::size_t>(i)] = i * map.interval / 60.0;

  std::size_t longest = 0;
  for (int c = 0; c < kChannels; ++c)
    if (map.channel(c)) longest = std::max(longest, run.times(c).size());
  std::vector<double> storage(resamplingStorage(longest));
  std::array<bool, kSeries> done{};
  for (int k = 0; k < kSeries; ++k) {
    if (!map.series(k) || done[static_cast<std::size_t>(k)]) continue;
    if (!resampleSharedTimes(run, map, k, block, done, storage)) {
      // Values so large that the spline, or a later stage, would overflow: no infinity may
      // enter the data.
      result.messages.push_back(text::error("Data values are too large to interpolate", run.name));
      return result;
    }
  }
  for (int k = 0; k < kSeries; ++k) {
    const int twin = map.series(k) ? twinOf(run, map, k) : -1;
    if (twin >= 0)
      block.series[static_cast<std::size_t>(k)] = block.series[static_cast<std::size_t>(twin)];
  }
  result.block = std::move(block);
  return result;
}

} // namespace quelt::importing
