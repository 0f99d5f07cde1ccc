#include "pipeline/filter_stage.h"

#include "data/data_store.h"
#include "numeric/iir_filter.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "pipeline/crop_stage.h"
#include "pipeline/filter_timing.h"
#include "pipeline/stage_data.h"
#include "pipeline/stage_guard.h"
#include "pipeline/stage_tracker.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace quelt::pipeline {

namespace {

using data::filteredData;
using data::kChannels;
using data::QUELTdata;
namespace MP = panel::MainPanel;

// The earlier present series whose first n samples are the same bits as series k's, if any:
// filtering it again would give the same output (two series fed from one file column).
int earlierTwin(int k, int n) {
  const auto row = samples(std::as_const(QUELTdata), k + 1, n);
  for (int j = 0; j < k; ++j) {
    if (!present(j)) continue;
    const auto other = samples(std::as_const(QUELTdata), j + 1, n);
    if (std::memcmp(row.data(), other.data(), row.size_bytes()) == 0) return j;
  }
  return -1;
}

// Each present series of QUELTdata through the filter into filteredData, side by side. The
// priming run of copies of the first sample carries the filter's state to that level, so the
// output starts there instead of rising from 0. A series identical to an earlier one is copied
// from its output.
void filterSeries(const numeric::IirFilter& filter, int primeLength, int n) {
  std::vector<numeric::IirFilter::Series> series;
  std::vector<std::pair<int, int>> twins; // (series, the earlier one it equals)
  for (int k = 0; k < data::kSeries; ++k) {
    if (!present(k)) continue;
    if (const int twin = earlierTwin(k, n); twin >= 0) {
      twins.emplace_back(k, twin);
      continue;
    }
    series.push_back(
        {samples(std::as_const(QUELTdata), k + 1, n), samples(filteredData, k + 1, n)});
  }
  filter.filterSideBySide(series, primeLength);
  for (const auto& [k, twin] : twins) {
    const auto from = samples(std::as_const(filteredData), twin + 1, n);
    std::copy(from.begin(), from.end(), samples(filteredData, k + 1, n).begin());
  }
}

// filteredData as a copy of QUELTdata with its present series smoothed. The filter writes those
// rows itself, so they are not copied first.
void copySmoothed(double window, int order) {
  auto filter = order == 0 ? std::nullopt : numeric::IirFilter::lowPass(order);
  if (!filter) { // no record: the data stay an unfiltered copy
    data::copy(QUELTdata, filteredData);
    return;
  }
  const int n = sampleCount(QUELTdata);
  data::copyAllBut(QUELTdata, filteredData, presentRows(0, data::kSeries).list(), n);
  if (n == 0) return;
  filter->designBessel(1.0 / data::intTime, 1.0 / window, 5.0 / window);
  filterSeries(*filter, primingLength(window, data::intTime, order), n);
}

// Moves the present series d samples earlier; the time row stays. The d samples after the new
// end become 0.0. A delay longer than the data leaves no samples.
void compensateDelay(int delay) {
  const int n = sampleCount(filteredData);
  const int d = std::clamp(delay, 0, n);
  const auto kept = static_cast<std::size_t>(n - d);
  for (int r = 0; r <= data::kSeries; ++r) {
    const bool isSeries = r > 0;
    if (isSeries && !present(r - 1)) continue;
    const auto row = samples(filteredData, r, n);
    if (isSeries) std::copy(row.begin() + d, row.end(), row.begin());
    std::fill(row.begin() + static_cast<std::ptrdiff_t>(kept), row.end(), 0.0);
  }
  filteredData.count = n - d;
}

// The cropping table may ask for no sample beyond the filtered data, and every channel starts
// again at its first sample until the cropping stage runs.
void resetCroppingTable() {
  const int rows = panel::tableRows(panel::mainpanel, MP::CroppingTable);
  const int columns = panel::tableColumns(panel::mainpanel, MP::CroppingTable);
  panel::setCellRangeMaximum(panel::mainpanel, MP::CroppingTable, {1, 1, columns, rows},
                             filteredData.count);
  for (int row = 1; row <= kChannels; ++row)
    panel::setCellValue(panel::mainpanel, MP::CroppingTable, CropColumn::Start, row, 1);
}

} // namespace

int Filter(int, int control, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  if (!inputReady(QUELTdata, control, {MP::Filter, MP::FilterDelay}, "You need QUELT data first!"))
    return 0;

  const double window = panel::getDouble(panel::mainpanel, MP::FilterFreq);
  const int order = panel::getInt(panel::mainpanel, MP::FilterOrder);
  copySmoothed(window, order);

  // A delay typed into FilterDelay is what fired this run: it stays and is used.
  if (control != MP::FilterDelay)
    panel::setInt(panel::mainpanel, MP::FilterDelay,
                  filterDelaySamples(window, data::intTime, order));
  if (panel::getInt(panel::mainpanel, MP::DelayCompensation) != 0)
    compensateDelay(panel::getInt(panel::mainpanel, MP::FilterDelay));

  resetCroppingTable();
  TrackProgress(Stage::Filtered);
  return 0;
}

} // namespace quelt::pipeline
