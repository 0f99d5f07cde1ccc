#include "panel/colors.h"
#include "session/stage_tracker.h"
#include "stage_fixture.h"

#include <gtest/gtest.h>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::pipeline::test {
namespace {

using session::croppedData;
using session::filteredData;

constexpr int kN = 200;
constexpr int kStart = 1, kStop = 2;

// Fluorescence of channel c: 1000 (c + 1) + i. Temperatures: A climbs 0.5 °C a sample from 20 °C
// and is exactly 40 °C at sample index 40; B starts at 40 °C; NA has no temperature column; NB
// never gets above 35 °C.
double run(int k, int i) {
  switch (k) {
  case 4:
    return 20 + 0.5 * i;
  case 5:
    return 40;
  case 7:
    return 35;
  default:
    return 1000.0 * (k + 1) + i;
  }
}
constexpr unsigned kWithoutNATemperature = 0b10111111;

class CropStageTest : public StageTest {
protected:
  void SetUp() override {
    StageTest::SetUp();
    loadRun(kN, 0.5, kWithoutNATemperature, run);
    set(MP::FilterOrder, 0); // filteredData is then the loaded run itself
    set(MP::StartTemp, 40);
    press(MP::Filter);
  }
  // Series k of croppedData against filteredData from zero-based index `from`, through `to`,
  // then repeating sample `to` up to m.
  void expectCropped(int k, int from, int to, int m) const {
    for (int i = 0; i < m; ++i) {
      const int source = std::min(from + i, to);
      ASSERT_EQ(croppedData.at(k + 1, i), filteredData.at(k + 1, source))
          << "series " << k << " sample " << i;
    }
  }
  void expectZero(int k, int m) const {
    for (int i = 0; i < m; ++i)
      ASSERT_EQ(croppedData.at(k + 1, i), 0.0) << "series " << k << " sample " << i;
  }
};

TEST_F(CropStageTest, EachChannelStartsWhereItsTemperatureReachesStartTemp) {
  ASSERT_EQ(press(MP::Crop), 0);

  // A reaches exactly 40 °C at index 40; B at once; NA has no temperature; NB never does and
  // keeps the one sample the table's range allows.
  const double starts[] = {41, 1, 1, kN};
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(cell(MP::CroppingTable, kStart, row), starts[row - 1]) << row;
    EXPECT_EQ(cell(MP::CroppingTable, kStop, row), kN) << row;
  }
  const int m = kN; // B and NA keep every sample
  EXPECT_EQ(croppedData.count, m);
  expectCropped(0, 40, kN - 1, m);
  expectCropped(4, 40, kN - 1, m); // A's temperature padded with A's limits
  expectCropped(1, 0, kN - 1, m);
  expectCropped(2, 0, kN - 1, m);
  expectCropped(3, kN - 1, kN - 1, m);
  expectCropped(7, kN - 1, kN - 1, m);
  expectZero(6, m); // NA's absent temperature stays zero
  // Every channel's time axis starts at 0 minutes.
  for (int i = 0; i < m; ++i)
    ASSERT_EQ(croppedData.at(0, i), i * 0.5 / 60);

  EXPECT_EQ(panel::maximumOf(panel::mainpanel, MP::DecimationRes), m * 0.5);
  EXPECT_EQ(buttonColor(MP::Crop), panel::Color::Green);
  EXPECT_EQ(buttonColor(MP::Analyze), panel::Color::Yellow);
  EXPECT_EQ(intValue(MP::PlotLeft), 1);
}

TEST_F(CropStageTest, ShorterChannelsRepeatTheirLastSample) {
  set(MP::StartTemp, 45); // A reaches 45 °C at index 50; B, climbing 1 °C a sample, at 25
  loadRun(kN, 0.5, 0b00110011, [](int k, int i) { return k == 5 ? 20.0 + i : run(k, i); });
  press(MP::Filter);
  press(MP::Crop);
  // A from index 50, B (45 °C at index 25) from index 25: B's stretch is the longest.
  EXPECT_EQ(cell(MP::CroppingTable, kStart, 1), 51);
  EXPECT_EQ(cell(MP::CroppingTable, kStart, 2), 26);
  const int m = kN - 25;
  EXPECT_EQ(croppedData.count, m);
  expectCropped(0, 50, kN - 1, m);
  expectCropped(1, 25, kN - 1, m);
}

TEST_F(CropStageTest, TableEditUsesAllFourRowsAsTheyStand) {
  press(MP::Crop); // fills every channel's rows over the whole run first
  setCell(MP::CroppingTable, kStart, 1, 10);
  setCell(MP::CroppingTable, kStop, 1, 20);
  setCell(MP::CroppingTable, kStart, 2, 5); // Start = Stop: one sample
  setCell(MP::CroppingTable, kStop, 2, 5);
  setCell(MP::CroppingTable, kStart, 3, 0);  // Start 0: empty
  setCell(MP::CroppingTable, kStart, 4, 30); // Stop below Start: empty
  setCell(MP::CroppingTable, kStop, 4, 12);
  set(MP::StartTemp, 20); // must not be used for an edit of the table

  ASSERT_EQ(press(MP::CroppingTable), 0);
  const double expected[4][2] = {{10, 20}, {5, 5}, {0, kN}, {30, 12}};
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(cell(MP::CroppingTable, kStart, row), expected[row - 1][0]) << row;
    EXPECT_EQ(cell(MP::CroppingTable, kStop, row), expected[row - 1][1]) << row;
  }
  const int m = 11;
  EXPECT_EQ(croppedData.count, m);
  expectCropped(0, 9, 19, m);
  expectCropped(4, 9, 19, m);
  expectCropped(1, 4, 4, m);
  expectCropped(5, 4, 4, m);
  // The empty channels' rows are 0.0, including what the earlier crop had put there.
  for (int k : {2, 3, 7})
    expectZero(k, kN);
  for (int r = 0; r < data::kRows; ++r)
    for (int i = m; i < kN; ++i)
      ASSERT_EQ(croppedData.at(r, i), 0.0) << r << " " << i;
  // The resolution may not exceed the cropped duration: 11 samples of 0.5 s.
  EXPECT_EQ(panel::maximumOf(panel::mainpanel, MP::DecimationRes), 5.5);
  EXPECT_EQ(value(MP::DecimationRes), 5.5);

  // The button computes the limits from the start temperature again.
  press(MP::Crop);
  EXPECT_EQ(cell(MP::CroppingTable, kStart, 1), 1);
  EXPECT_EQ(croppedData.count, kN);
}

TEST_F(CropStageTest, FractionalAndOutOfRangeCellsAreReadAsWholeSampleNumbers) {
  press(MP::Crop);
  setCell(MP::CroppingTable, kStart, 1, 3.7);
  setCell(MP::CroppingTable, kStop, 1, 6.2);
  setCell(MP::CroppingTable, kStart, 2, -4);
  setCell(MP::CroppingTable, kStop, 2, 10);
  setCell(MP::CroppingTable, kStop, 3, kN + 50); // held at the table's maximum
  press(MP::CroppingTable);
  EXPECT_EQ(cell(MP::CroppingTable, kStop, 3), kN);
  EXPECT_EQ(croppedData.count, kN); // NA: 1..n
  expectCropped(0, 2, 5, kN);
  expectZero(1, kN);
}

} // namespace
} // namespace quelt::pipeline::test
