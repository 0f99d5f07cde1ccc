/*
 * Runs the crop when one of its controls commits: the start temperature and the cropping table are
 * read from the panel, cropRun cuts the filtered run, and the rows it used go back to the table.
 * The result is stored in croppedData before the stage is reported.
 */
#include "pipeline/crop_stage.h"

#include "data/data_store.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "pipeline/cropping.h"
#include "pipeline/stage_guard.h"
#include "pipeline/stage_tracker.h"
#include "pipeline/stored_blocks.h"

namespace quelt::pipeline {

namespace {

using data::croppedData;
using data::filteredData;
using data::kChannels;
namespace MP = panel::MainPanel;

// Channels count from 0 and table rows from 1, so channel 0 is read from row 1.
double cell(int column, int c) {
  return panel::cellValue(panel::mainpanel, MP::CroppingTable, column, c + 1);
}

CropTable tableOnPanel() {
  CropTable table{};
  for (int c = 0; c < kChannels; ++c)
    table[static_cast<std::size_t>(c)] = {cell(CropColumn::Start, c), cell(CropColumn::Stop, c)};
  return table;
}

// The cells go no higher than the filtered run's length.
void showTable(const CropTable& table) {
  for (int c = 0; c < kChannels; ++c) {
    const CropRow& row = table[static_cast<std::size_t>(c)];
    panel::setCellValue(panel::mainpanel, MP::CroppingTable, CropColumn::Start, c + 1, row.start);
    panel::setCellValue(panel::mainpanel, MP::CroppingTable, CropColumn::Stop, c + 1, row.stop);
  }
}

} // namespace

int Crop(int, int control, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  if (!inputReady(filteredData, control, {MP::Crop, MP::CroppingTable},
                  "You need filtered data first!"))
    return 0;

  CropSettings settings;
  settings.startTemp = panel::getDouble(panel::mainpanel, MP::StartTemp);
  settings.table = tableOnPanel();
  // An edit of the table uses all four rows as they stand.
  settings.typed = control == MP::CroppingTable;
  const Cropped cropped = cropRun(blockOf(filteredData), settings);
  // Rows filled in from the temperatures reach the panel here, so a later edit of one cell starts
  // from the rows last used.
  showTable(cropped.table);
  storeBlock(cropped.block, croppedData);

  // The decimation resolution can go no higher than the cropped run's duration: 1200 samples at
  // 0.5 s allow 600 s.
  panel::setMaximum(panel::mainpanel, MP::DecimationRes, cropped.block.count() * data::intTime);
  TrackProgress(Stage::Cropped);
  return 0;
}

} // namespace quelt::pipeline
