/*
 * Runs the analysis step when a control commits: it gathers the settings and both correction
 * tables from the main panel, passes them with the cropped data to processRun(), and spreads the
 * result over the panel and the data store. The tables go both ways, read as input before the run
 * and overwritten with the values it returns. Cropped data must be present first, and the stage is
 * reported as done only after the four result blocks are stored.
 */
#include "pipeline/analyze_stage.h"

#include "data/data_store.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "pipeline/normalisation.h"
#include "pipeline/processing.h"
#include "pipeline/stage_guard.h"
#include "pipeline/stage_tracker.h"
#include "pipeline/stored_blocks.h"

namespace quelt::pipeline {

namespace {

namespace MP = panel::MainPanel;
using data::kChannels;

double cell(int table, int column, int row) {
  return panel::cellValue(panel::mainpanel, table, column, row);
}
void setCell(int table, int column, int row, double value) {
  panel::setCellValue(panel::mainpanel, table, column, row, value);
}

// Each channel takes two rows of the panel's table, found by normRow() and posRow(), which become
// one entry with a norm and a pos part. The array index counts from 0.
NormTable normTableOnPanel() {
  NormTable table{};
  for (int c = 0; c < kChannels; ++c)
    table[static_cast<std::size_t>(c)] = {{cell(MP::NormTable, NormColumn::Time, normRow(c)),
                                           cell(MP::NormTable, NormColumn::Value, normRow(c))},
                                          {cell(MP::NormTable, NormColumn::Time, posRow(c)),
                                           cell(MP::NormTable, NormColumn::Value, posRow(c))}};
  return table;
}

SubNegTable subNegTableOnPanel() {
  SubNegTable table{};
  for (int c = 0; c < kChannels; ++c)
    table[static_cast<std::size_t>(c)] = {cell(MP::SubNegTable, SubNegColumn::Factor, c + 1),
                                          cell(MP::SubNegTable, SubNegColumn::Flatness, c + 1)};
  return table;
}

void showTables(const Processed& p) {
  for (int c = 0; c < kChannels; ++c) {
    const NormRow& norm = p.norm[static_cast<std::size_t>(c)];
    // Setting a cell runs no callback, so writing to the table whose commit started the run does
    // not start another. Each value is still held to its cell's limits.
    setCell(MP::NormTable, NormColumn::Time, normRow(c), norm.norm.time);
    setCell(MP::NormTable, NormColumn::Value, normRow(c), norm.norm.value);
    setCell(MP::NormTable, NormColumn::Time, posRow(c), norm.pos.time);
    setCell(MP::NormTable, NormColumn::Value, posRow(c), norm.pos.value);
    const SubNegRow& subNeg = p.subNeg[static_cast<std::size_t>(c)];
    setCell(MP::SubNegTable, SubNegColumn::Factor, c + 1, subNeg.factor);
    setCell(MP::SubNegTable, SubNegColumn::Flatness, c + 1, subNeg.flatness);
  }
}

// NormTime may not pass PosTime: PosTime's lower limit becomes NormTime, then NormTime's upper
// limit becomes PosTime.
void limitNormalisationTimes() {
  // With NormTime 5 and PosTime 3, this moves PosTime up to 5, and the next step then caps
  // NormTime at 5. In the reverse order NormTime would drop to 3 instead.
  panel::setMinimum(panel::mainpanel, MP::PosTime,
                    panel::getDouble(panel::mainpanel, MP::NormTime));
  panel::setMaximum(panel::mainpanel, MP::NormTime,
                    panel::getDouble(panel::mainpanel, MP::PosTime));
}

} // namespace

int Analyze(int, int control, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  if (!inputReady(data::croppedData, control, {MP::Analyze, MP::NormTable},
                  "You need cropped data first!"))
    return 0;

  // Has to come before the settings are read, since it can move PosTime.
  limitNormalisationTimes();
  ProcessSettings settings;
  settings.decimationType = panel::getInt(panel::mainpanel, MP::DecimationType);
  settings.resolution = panel::getDouble(panel::mainpanel, MP::DecimationRes);
  settings.interval = data::intTime;
  settings.normTime = panel::getDouble(panel::mainpanel, MP::NormTime);
  settings.posTime = panel::getDouble(panel::mainpanel, MP::PosTime);
  settings.subtractNeg = panel::getInt(panel::mainpanel, MP::SubtractNeg);
  settings.norm = normTableOnPanel();
  settings.subNeg = subNegTableOnPanel();
  // The flags depend on which control committed, so a caller that runs this callback for another
  // control must pass the right identifier.
  settings.timesTyped = control == MP::NormTable;
  settings.factorsTyped = control == MP::SubNegTable;
  const Processed processed = processRun(blockOf(data::croppedData), settings);
  showTables(processed);
  storeBlock(processed.decimated, data::decimData);
  storeBlock(processed.differentiated, data::diffData);
  storeBlock(processed.normalised, data::normData);
  storeBlock(processed.relative, data::compData);

  // Comes last so that whatever reacts to the new stage finds all four blocks already stored.
  TrackProgress(Stage::Analysed);
  return 0;
}

} // namespace quelt::pipeline
