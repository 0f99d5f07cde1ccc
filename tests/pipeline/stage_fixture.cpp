/*
 * Puts a synthetic run straight into the store and drives the stages by pressing their buttons.
 * Each stage reads the block the one before it left, so loadRun comes first, then Filter, Crop and
 * Analyze in that order.
 */
#include "stage_fixture.h"

#include "pipeline/analyze_stage.h"
#include "pipeline/normalisation.h"
#include "pipeline/stored_blocks.h"

#include "pipeline/stage_tracker.h"

namespace quelt::pipeline::test {

int sampleOfNormRow(int row) {
  return sampleAt(blockOf(data::decimData),
                  panel::cellValue(panel::mainpanel, MP::NormTable, NormColumn::Time, row));
}

void StageTest::loadRun(int n, double interval, unsigned present, const SeriesFn& value) {
  data::hasData.fill(0);
  data::intTime = interval;
  data::wipe(data::QUELTdata);
  for (int k = 0; k < data::kSeries; ++k) {
    data::hasData[static_cast<std::size_t>(k)] = static_cast<std::int32_t>((present >> k) & 1U);
    if (!data::hasData[static_cast<std::size_t>(k)]) continue;
    for (int i = 0; i < n; ++i)
      data::QUELTdata.at(k + 1, i) = value(k, i);
  }
  // Row 0 holds the time in minutes, which is why series k sits in row k + 1.
  for (int i = 0; i < n; ++i)
    data::QUELTdata.at(0, i) = i * interval / 60;
  data::QUELTdata.count = n;
  // Must come last: with automatic analysis on, this call starts the stages, which need the
  // finished block.
  TrackProgress(Stage::Loaded);
}

void StageTest::filterAndCrop(int order) {
  set(MP::FilterOrder, order);
  press(MP::Filter);
  press(MP::Crop);
}

void StageTest::runStages(int order) {
  filterAndCrop(order);
  press(MP::Analyze);
}

} // namespace quelt::pipeline::test
