#include "import/measured_run.h"

#include "import/load_details.h"
#include "import/resampling.h"
#include "panel/dialogs.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "pipeline/stage_tracker.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>

namespace quelt::importing {

namespace {

using namespace quelt::data;
namespace MP = quelt::panel::MainPanel;

bool channelEnabled(int c) {
  return hasData[static_cast<std::size_t>(kValueEntry + c)] != 0;
}
bool seriesEnabled(int k) {
  return hasData[static_cast<std::size_t>(k)] != 0;
}

std::span<const double> entry(const MeasuredRun& run, int e) {
  return run.entries[static_cast<std::size_t>(e)];
}
std::span<const double> timeOf(const MeasuredRun& run, int k) {
  return entry(run, kTimeEntry + k % kChannels);
}
bool same(std::span<const double> a, std::span<const double> b) {
  return a.data() == b.data() && a.size() == b.size();
}

// Where an enabled channel's time does not strictly increase, said for people; nothing when
// every one does.
std::optional<std::string> timeFault(const MeasuredRun& run) {
  for (int c = 0; c < kChannels; ++c) {
    if (!channelEnabled(c)) continue;
    const std::span<const double> t = timeOf(run, c);
    const auto at =
        std::adjacent_find(t.begin(), t.end(), [](double a, double b) { return !(b > a); });
    if (at == t.end()) continue;
    return timeNotRisingDetail(run.timeSource[static_cast<std::size_t>(c)], c,
                               static_cast<int>(at - t.begin()) + 2, *at, *(at + 1));
  }
  return std::nullopt;
}

// Grid steps per file time unit.
double stepsPerTimeUnit() {
  return timeBase / intTime;
}

// Samples of the grid: from time 0 to the latest last time of the enabled channels.
int gridLength(const MeasuredRun& run) {
  double last = 0;
  for (int c = 0; c < kChannels; ++c)
    if (channelEnabled(c)) last = std::max(last, timeOf(run, c).back());
  double steps = last * stepsPerTimeUnit();
  if (!(steps + 1 <= kCapacity)) {
    panel::messagePopup("Warning",
                        "Data interpolation will generate too much data (>32000). Data will be "
                        "truncated",
                        gridTooLongDetail(last * timeBase / 60.0, std::floor(steps) + 1, intTime,
                                          (kCapacity - 1) * intTime / 60.0));
    steps = kCapacity - 1;
  }
  return static_cast<int>(std::floor(steps)) + 1;
}

// The first enabled series before series k that reads the same times and values, or -1.
// One temperature column commonly feeds both temperature series of a channel pair.
int twinOf(const MeasuredRun& run, int k) {
  for (int e = 0; e < k; ++e)
    if (seriesEnabled(e) && same(timeOf(run, e), timeOf(run, k)) &&
        same(entry(run, e), entry(run, k)))
      return e;
  return -1;
}

// Resamples series k and every later enabled series over the same times in one go: they share
// their knots. Twins are marked done and left to be copied.
bool resampleSharedTimes(const MeasuredRun& run, int k, int n, std::array<bool, kSeries>& done,
                         std::span<double> storage) {
  std::array<std::span<const double>, kSeries> values;
  std::array<std::span<double>, kSeries> samples;
  std::size_t count = 0;
  for (int e = k; e < kSeries; ++e) {
    if (!seriesEnabled(e) || !same(timeOf(run, e), timeOf(run, k))) continue;
    done[static_cast<std::size_t>(e)] = true;
    if (twinOf(run, e) >= 0) continue;
    values[count] = entry(run, e);
    samples[count] = QUELTdata.writable(e + 1, n);
    ++count;
  }
  return resampleSeries(timeOf(run, k), std::span(values).first(count), stepsPerTimeUnit(),
                        std::span(samples).first(count), storage);
}

static_assert(resamplingStorage(kCapacity) <= std::tuple_size_v<decltype(WorkingStorage::spline)>,
              "the working storage holds the spline of the longest run");

bool resampleAll(const MeasuredRun& run, int n) {
  wipe(QUELTdata);
  for (int i = 0; i < n; ++i)
    QUELTdata.at(0, i) = i * intTime / 60.0;
  QUELTdata.count = n;
  std::array<bool, kSeries> done{};
  std::size_t longest = 0;
  for (int c = 0; c < kChannels; ++c)
    if (channelEnabled(c)) longest = std::max(longest, timeOf(run, c).size());
  const std::span<double> storage =
      std::span(workingStorage.spline).first(resamplingStorage(longest));
  for (int k = 0; k < kSeries; ++k) {
    if (!seriesEnabled(k) || done[static_cast<std::size_t>(k)]) continue;
    if (!resampleSharedTimes(run, k, n, done, storage)) {
      // Values so large that the spline, or a later stage, would overflow: no infinity may
      // enter the data.
      panel::messagePopup("Error", "Data values are too large to interpolate", run.name);
      return false;
    }
  }
  for (int k = 0; k < kSeries; ++k) {
    const int twin = seriesEnabled(k) ? twinOf(run, k) : -1;
    if (twin < 0) continue;
    const std::span<const double> from =
        std::as_const(QUELTdata).series(twin).first(static_cast<std::size_t>(n));
    std::copy(from.begin(), from.end(), QUELTdata.writable(k + 1, n).begin());
  }
  return true;
}

} // namespace

MeasuredRun measuredColumns(int m) {
  MeasuredRun run;
  for (int e = 0; e < kMapEntries; ++e)
    run.entries[static_cast<std::size_t>(e)] =
        std::span<const double>(colData.columns[static_cast<std::size_t>(std::clamp(
                                    dataLoc[static_cast<std::size_t>(e)], 0, kRawColumns - 1))])
            .first(static_cast<std::size_t>(m));
  return run;
}

std::optional<int> resampleMeasured(const MeasuredRun& run) {
  if (const std::optional<std::string> fault = timeFault(run)) {
    panel::messagePopup("Error", "Time data indeces are not sequential and unique", *fault);
    return std::nullopt;
  }
  const int n = gridLength(run);
  if (!resampleAll(run, n)) return std::nullopt;
  return n;
}

int finishLoad(std::optional<int> n) {
  if (!n) {
    pipeline::TrackProgress(pipeline::Stage::Reset);
    return -1;
  }
  panel::setMaximum(panel::mainpanel, MP::FilterDelay, *n - 1);
  pipeline::TrackProgress(pipeline::Stage::Loaded);
  return 0;
}

} // namespace quelt::importing
