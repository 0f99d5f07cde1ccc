#include "pipeline/filter_stage.h"

#include "data/data_store.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "pipeline/crop_stage.h"
#include "pipeline/filter_timing.h"
#include "pipeline/filtering.h"
#include "pipeline/stage_guard.h"
#include "pipeline/stage_tracker.h"
#include "pipeline/stored_blocks.h"

namespace quelt::pipeline {

namespace {

using data::filteredData;
using data::kChannels;
using data::QUELTdata;
namespace MP = panel::MainPanel;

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

  FilterSettings settings;
  settings.window = panel::getDouble(panel::mainpanel, MP::FilterFreq);
  settings.order = panel::getInt(panel::mainpanel, MP::FilterOrder);
  settings.compensateDelay = panel::getInt(panel::mainpanel, MP::DelayCompensation) != 0;
  settings.interval = data::intTime;
  // A delay typed into FilterDelay is what fired this run: it stays and is used.
  if (control != MP::FilterDelay)
    panel::setInt(panel::mainpanel, MP::FilterDelay,
                  filterDelaySamples(settings.window, settings.interval, settings.order));
  settings.delay = panel::getInt(panel::mainpanel, MP::FilterDelay);
  storeBlock(filterRun(blockOf(QUELTdata), settings), filteredData);

  resetCroppingTable();
  TrackProgress(Stage::Filtered);
  return 0;
}

} // namespace quelt::pipeline
