#pragma once

#include "data/data_store.h"
#include "headless_program.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"

#include <array>
#include <functional>

namespace quelt::pipeline::test {

namespace MP = panel::MainPanel;

// The decimated sample that the Norm or Pos time in row `row` (1..8) of the normalisation table
// names, as the analysis stage finds it.
int sampleOfNormRow(int row);

// Series values by series k (0..7) and sample i.
using SeriesFn = std::function<double(int k, int i)>;

// The started program with a run put straight into QUELTdata and reported as loaded, so the
// stages are tested without the file loader.
class StageTest : public quelt::test::HeadlessProgramTest {
protected:
  void SetUp() override {
    HeadlessProgramTest::SetUp();
    panel::setInt(panel::mainpanel, MP::AutoAnalysis, 0);
    clearMessages();
  }

  // n samples every `interval` seconds; series k present when bit k of `present` is set.
  void loadRun(int n, double interval, unsigned present, const SeriesFn& value);

  // Filter (order 0 unless told) and Crop with the given start temperature: croppedData then
  // holds the loaded samples from each channel's start on.
  void filterAndCrop(int order = 0);
  // Filter, Crop and Analyze.
  void runStages(int order = 0);

  double cell(int table, int column, int row) const {
    return panel::cellValue(panel::mainpanel, table, column, row);
  }
  void setCell(int table, int column, int row, double value) {
    panel::setCellValue(panel::mainpanel, table, column, row, value);
  }
  void set(int control, double value) { panel::setDouble(panel::mainpanel, control, value); }
};

// Present-series masks.
inline constexpr unsigned kAllSeries = 0xFF;
inline constexpr unsigned kFluorescence = 0x0F;

} // namespace quelt::pipeline::test
