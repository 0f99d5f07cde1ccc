#include "pipeline/filter_stage.h"

#include "data/data_store.h"
#include "numeric/iir_filter.h"
#include "pipeline/filter_timing.h"
#include "pipeline/stage_data.h"
#include "pipeline/stage_guard.h"
#include "pipeline/stage_tracker.h"
#include "ui/events.h"
#include "ui/main_panel.h"
#include "ui/toolkit.h"

#include <algorithm>
#include <array>

namespace quelt::pipeline {

namespace {

using data::filteredData;
using data::QUELTdata;
namespace MP = ui::MainPanel;

constexpr int kStartColumn = 1;
constexpr int kChannels = 4;

// The priming run: P copies of a series' first sample. P never exceeds the capacity, so one
// fixed array serves every run without allocating.
std::array<double, data::kCapacity> primingRun;

// Each present series of QUELTdata through the filter into filteredData. The priming run
// carries the filter's state to the level of the first sample, so the output starts there
// instead of rising from 0.
void filterSeries(numeric::IirFilter& filter, int primeLength, int n) {
  const auto prime = std::span<double>(primingRun).first(static_cast<std::size_t>(primeLength));
  for (int k = 0; k < data::kSeries; ++k) {
    if (!present(k)) continue;
    filter.reset();
    std::fill(prime.begin(), prime.end(), QUELTdata.series(k)[0]);
    filter.filterInPlace(prime);
    filter.filter(samples(QUELTdata, k + 1, n), samples(filteredData, k + 1, n));
  }
}

void smooth(double window, int order, int n) {
  if (order == 0) return;
  auto filter = numeric::IirFilter::lowPass(order);
  if (!filter) return; // no record: the data stay an unfiltered copy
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
  const int rows = ui::tableRows(ui::mainpanel, MP::CroppingTable);
  const int columns = ui::tableColumns(ui::mainpanel, MP::CroppingTable);
  ui::setCellRangeMaximum(ui::mainpanel, MP::CroppingTable, {1, 1, columns, rows},
                          filteredData.count);
  for (int row = 1; row <= kChannels; ++row)
    ui::setCellValue(ui::mainpanel, MP::CroppingTable, kStartColumn, row, 1);
}

} // namespace

int Filter(int, int control, int event, void*, int, int) {
  if (event != ui::Event::Commit) return 0;
  if (!inputReady(QUELTdata, control, {MP::Filter, MP::FilterDelay}, "You need QUELT data first!"))
    return 0;

  data::copy(QUELTdata, filteredData);
  const int n = sampleCount(filteredData);
  const double window = ui::getDouble(ui::mainpanel, MP::FilterFreq);
  const int order = ui::getInt(ui::mainpanel, MP::FilterOrder);
  smooth(window, order, n);

  // A delay typed into FilterDelay is what fired this run: it stays and is used.
  if (control != MP::FilterDelay)
    ui::setInt(ui::mainpanel, MP::FilterDelay, filterDelaySamples(window, data::intTime, order));
  if (ui::getInt(ui::mainpanel, MP::DelayCompensation) != 0)
    compensateDelay(ui::getInt(ui::mainpanel, MP::FilterDelay));

  resetCroppingTable();
  TrackProgress(Stage::Filtered);
  return 0;
}

} // namespace quelt::pipeline
