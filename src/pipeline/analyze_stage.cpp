#include "pipeline/analyze_stage.h"

#include "data/data_store.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "pipeline/decimation.h"
#include "pipeline/negative_subtraction.h"
#include "pipeline/normalisation.h"
#include "pipeline/stage_data.h"
#include "pipeline/stage_guard.h"
#include "pipeline/stage_tracker.h"

#include <algorithm>

namespace quelt::pipeline {

namespace {
namespace MP = panel::MainPanel;
using data::kChannels;
constexpr int kNormRows = 8;

} // namespace

int Analyze(int, int control, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  if (!inputReady(data::croppedData, control, {MP::Analyze, MP::NormTable},
                  "You need cropped data first!"))
    return 0;

  const int type = panel::getInt(panel::mainpanel, MP::DecimationType);
  const double resolution = panel::getDouble(panel::mainpanel, MP::DecimationRes);
  limitNormalisationTimes();
  const Decimation decimation = decimationFor(type, resolution, data::intTime);
  decimateCropped(type, decimation);
  // Times typed into the table survive an edit of the table itself.
  if (control != MP::NormTable) writeNormalisationTimes(decimation);
  const NormMarks marks = normalisationSamples();
  subtractNegative(panel::getInt(panel::mainpanel, MP::SubtractNeg), control == MP::SubNegTable,
                   marks);

  // The result blocks start as copies of decimData; the rows computed from it are written
  // straight from decimData instead of being copied and then overwritten.
  const int n = sampleCount(data::decimData);
  const PresentRows series = presentRows(0, data::kSeries);
  const PresentRows fluorescence = presentRows(0, kChannels);
  data::copyAllBut(data::decimData, data::diffData, series.list(), n);
  data::copyAllBut(data::decimData, data::normData, fluorescence.list(), n);
  data::copyAllBut(data::decimData, data::compData, fluorescence.list(), n);
  differentiate(decimation.step);
  writeFlatness(marks);
  writeNormalisationValues(marks);
  normalise();

  TrackProgress(Stage::Analysed);
  return 0;
}

int GetSampleNumFromNormTable(int row) {
  const int n = sampleCount(data::decimData);
  // No decimated samples: index 0, which holds nothing but zeros.
  if (row < 1 || row > kNormRows || n == 0) return 0;
  const double t = panel::cellValue(panel::mainpanel, MP::NormTable, NormColumn::Time, row);
  const auto time = samples(data::decimData, 0, n);
  const auto reached = std::find_if(time.begin(), time.end(), [t](double v) { return v >= t; });
  return reached == time.end() ? n - 1 : static_cast<int>(reached - time.begin());
}

} // namespace quelt::pipeline
