#include "stage_fixture.h"

#include "pipeline/normalisation.h"
#include "session/analyze_stage.h"
#include "session/stored_blocks.h"

#include "session/stage_tracker.h"

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::pipeline::test {

int sampleOfNormRow(int row) {
  return sampleAt(blockOf(session::decimData),
                  panel::cellValue(panel::mainpanel, MP::NormTable, NormColumn::Time, row));
}

void StageTest::loadRun(int n, double interval, unsigned present, const SeriesFn& value) {
  session::hasData.fill(0);
  session::intTime = interval;
  session::wipe(session::QUELTdata);
  for (int k = 0; k < data::kSeries; ++k) {
    session::hasData[static_cast<std::size_t>(k)] = static_cast<std::int32_t>((present >> k) & 1U);
    if (!session::hasData[static_cast<std::size_t>(k)]) continue;
    for (int i = 0; i < n; ++i)
      session::QUELTdata.at(k + 1, i) = value(k, i);
  }
  for (int i = 0; i < n; ++i)
    session::QUELTdata.at(0, i) = i * interval / 60;
  session::QUELTdata.count = n;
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
