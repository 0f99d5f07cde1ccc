#include "pipeline/filtering.h"

#include "numeric/iir_filter.h"
#include "pipeline/filter_timing.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace quelt::pipeline {

namespace {

using data::Block;

// The earlier present series whose samples are the same bits as series k's, if any: filtering
// it again would give the same output (two series fed from one file column).
int earlierTwin(const Block& run, int k) {
  const auto row = run.seriesRow(k);
  for (int j = 0; j < k; ++j) {
    if (!run.has(j)) continue;
    const auto other = run.seriesRow(j);
    if (std::memcmp(row.data(), other.data(), row.size_bytes()) == 0) return j;
  }
  return -1;
}

// Each present series through the filter, side by side. The priming run of copies of the first
// sample carries the filter's state to that level, so the output starts there instead of rising
// from 0. A series identical to an earlier one is copied from its output.
void filterSeries(const numeric::IirFilter& filter, int primeLength, const Block& run, Block& out) {
  std::vector<numeric::IirFilter::Series> series;
  std::vector<std::pair<int, int>> twins; // (series, the earlier one it equals)
  for (int k = 0; k < data::kSeries; ++k) {
    if (!run.has(k)) continue;
    if (const int twin = earlierTwin(run, k); twin >= 0) {
      twins.emplace_back(k, twin);
      continue;
    }
    series.push_back({run.seriesRow(k), out.seriesRow(k)});
  }
  filter.filterSideBySide(series, primeLength);
  for (const auto& [k, twin] : twins)
    out.series[static_cast<std::size_t>(k)] = out.series[static_cast<std::size_t>(twin)];
}

Block smoothed(const Block& run, const FilterSettings& s) {
  Block out = run;
  auto filter = s.order == 0 ? std::nullopt : numeric::IirFilter::lowPass(s.order);
  // No filter: the data stay an unfiltered copy.
  if (!filter || run.count() == 0) return out;
  filter->designBessel(1.0 / s.interval, 1.0 / s.window, 5.0 / s.window);
  filterSeries(*filter, primingLength(s.window, s.interval, s.order), run, out);
  return out;
}

// Moves the present series d samples earlier and drops the last d samples of every row; a delay
// longer than the data leaves no samples.
void compensate(Block& block, int delay) {
  const int n = block.count();
  const int d = std::clamp(delay, 0, n);
  const auto kept = static_cast<std::size_t>(n - d);
  for (int k = 0; k < data::kSeries; ++k) {
    if (!block.has(k)) continue;
    auto& row = block.series[static_cast<std::size_t>(k)];
    row.erase(row.begin(), row.begin() + d);
  }
  block.time.resize(kept);
}

} // namespace

Block filterRun(const Block& loaded, const FilterSettings& s) {
  Block block = smoothed(loaded, s);
  if (s.compensateDelay) compensate(block, s.delay);
  return block;
}

} // namespace quelt::pipeline
