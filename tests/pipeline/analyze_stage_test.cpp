/*
 * Checks what pressing Analyze makes of a cropped run: the decimated block, its derivative and the
 * normalized rows. Each test loads a synthetic run, filters and crops it into croppedData, writes
 * the settings to the panel and then presses the button; the order matters because each step reads
 * the result of the one before. Expected values are worked out again from the formula that
 * generated the run. The data blocks are global, so a second press must rebuild them completely.
 */
#include "panel/colors.h"
#include "pipeline/analyze_stage.h"
#include "pipeline/decimation.h"
#include "stage_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace quelt::pipeline::test {
namespace {

using data::croppedData;
using data::decimData;
using data::diffData;

// Seconds between samples. One half is exact in binary, so steps such as 20 * 0.5 = 10 can be
// compared with EXPECT_EQ.
constexpr double kInterval = 0.5;

// The factor is resolution / interval cut to a whole number, and the step is factor times
// interval: 1.2 / 0.5 = 2.4 gives 2 and a step of 1.0 s. It stays within 1 to 32000, and a NaN
// resolution gives 1.
TEST(DecimationFactor, TruncatesTheResolutionToAWholeFactor) {
  struct Case {
    int type;
    double resolution;
    int factor;
    double step;
  };
  const Case cases[] = {
      {DecimationType::Drop, 10, 20, 10},     // the worked example
      {DecimationType::Average, 1.2, 2, 1.0}, // not a multiple: the next smaller one
      {DecimationType::None, 10, 1, 0.5},     // "None" ignores the resolution
      {DecimationType::Drop, 0.3, 1, 0.5},    // below intTime: one sample a group
      {DecimationType::Average, std::numeric_limits<double>::quiet_NaN(), 1, 0.5},
      {DecimationType::Drop, 1e12, 32000, 16000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.resolution);
    const Decimation d = decimationFor(c.type, c.resolution, kInterval);
    EXPECT_EQ(d.factor, c.factor);
    EXPECT_EQ(d.step, c.step);
  }
}

// Supplies a run whose values the tests can compute again with runValue. The default mask has bits
// 0, 1 and 4 set, so those are the series compared, and the others are expected to be zero.
class AnalyzeStageTest : public StageTest {
protected:
  // A cropped run of m samples: series k = 10 (k + 1) + i² / 100 + (i % 7), no temperatures
  // for the start to wait on, so croppedData is the loaded run.
  void cropRun(int m, unsigned present = 0b00010011) {
    loadRun(m, kInterval, present, [](int k, int i) { return runValue(k, i); });
    filterAndCrop();
    ASSERT_EQ(croppedData.count, m);
  }
  // i % 7 does not repeat every 20 samples and the square keeps growing, so a group that starts at
  // the wrong sample or misses one gives a different value.
  static double runValue(int k, int i) { return 10.0 * (k + 1) + i * i / 100.0 + i % 7; }
};

// Both lengths give 50 groups of 20. With 1001 samples the last one fills no group and must be
// left out, not averaged alone.
TEST_F(AnalyzeStageTest, DropAndAverageKeepWholeGroupsOnly) {
  for (int m : {1000, 1001}) {
    for (int type : {DecimationType::Drop, DecimationType::Average}) {
      SCOPED_TRACE(testing::Message() << "m " << m << " type " << type);
      cropRun(m);
      panel::setInt(panel::mainpanel, MP::DecimationType, type);
      set(MP::DecimationRes, 10);
      press(MP::Analyze);
      ASSERT_EQ(decimData.count, 50);
      for (int j = 0; j < 50; ++j) {
        // Drop keeps the first sample of each group of 20; Average takes the group's mean,
        // for the time row too.
        const int first = 20 * j;
        for (int k : {0, 1, 4}) {
          double expected = runValue(k, first);
          if (type == DecimationType::Average) {
            expected = 0;
            for (int i = first; i < first + 20; ++i)
              expected += runValue(k, i) / 20;
          }
          // Series k is in row k + 1, since row 0 holds the time. The tolerance allows for a mean
          // summed in a different order.
          ASSERT_TRUE(quelt::test::nearRelative(decimData.at(k + 1, j), expected, 1e-12))
              << k << " " << j;
        }
        // Indexes first to first + 19 average to first + 9.5, turned into minutes. For group 1
        // that is 29.5 * 0.5 / 60, about 0.246.
        const double time =
            (type == DecimationType::Average ? first + 9.5 : first) * kInterval / 60;
        // Drop puts the first time at exactly 0, where a relative tolerance allows nothing, hence
        // the small absolute one.
        ASSERT_TRUE(quelt::test::nearRelative(decimData.at(0, j), time, 1e-12, 1e-15)) << j;
      }
      for (int k : {2, 3, 5, 6, 7})
        EXPECT_EQ(decimData.at(k + 1, 0), 0.0) << k;
      EXPECT_EQ(buttonColor(MP::Analyze), panel::Color::Green);
      for (const data::ChannelBlock* b : {&decimData, &diffData, &data::normData, &data::compData})
        EXPECT_EQ(b->valid, 1);
    }
  }
}

TEST_F(AnalyzeStageTest, NoneCopiesTheCroppedBlockWhateverTheResolution) {
  cropRun(300);
  panel::setInt(panel::mainpanel, MP::DecimationType, DecimationType::None);
  set(MP::DecimationRes, 10);
  press(MP::Analyze);
  EXPECT_EQ(decimData.count, 300);
  for (int r = 0; r < data::kRows; ++r)
    for (int i = 0; i < 300; ++i)
      ASSERT_EQ(decimData.at(r, i), croppedData.at(r, i));
}

// The inner slope is 0.25 / 0.5 = 0.5 per second without decimation and 20 * 0.25 / 10 = 0.5 with
// it, so decimating must not change the result.
TEST_F(AnalyzeStageTest, LinearRampDifferentiatesToItsSlopePerSecond) {
  const double a = 3, b = 0.25;
  loadRun(1000, kInterval, 0b00010011, [=](int k, int i) { return a * (k + 1) + b * i; });
  set(MP::StartTemp, 0); // every channel keeps the whole ramp
  filterAndCrop();
  ASSERT_EQ(croppedData.count, 1000);
  struct Case {
    int type;
    double resolution, dt, slopePerSample;
  };
  // None: dt = intTime; Drop by 20: dt = 10 s and the ramp climbs 20 b a decimated sample.
  for (const Case& c :
       {Case{DecimationType::None, 10, 0.5, b}, Case{DecimationType::Drop, 10, 10, 20 * b}}) {
    SCOPED_TRACE(c.type);
    panel::setInt(panel::mainpanel, MP::DecimationType, c.type);
    set(MP::DecimationRes, c.resolution);
    press(MP::Analyze);
    const int n = diffData.count;
    for (int k : {0, 1, 4}) {
      // An end sample has one neighbour, yet its difference is still divided by 2 dt. The ends
      // therefore show half the slope, 0.25 here.
      EXPECT_NEAR(diffData.at(k + 1, 0), c.slopePerSample / (2 * c.dt), 1e-12);
      EXPECT_NEAR(diffData.at(k + 1, n - 1), c.slopePerSample / (2 * c.dt), 1e-12);
      for (int i = 1; i < n - 1; ++i)
        ASSERT_NEAR(diffData.at(k + 1, i), c.slopePerSample / c.dt, 1e-12) << k << " " << i;
    }
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(diffData.at(0, i), decimData.at(0, i));
  }
}

TEST_F(AnalyzeStageTest, SingleSampleCurve) {
  cropRun(40, kFluorescence);
  // Start = Stop = 7 in all four rows leaves each channel one sample.
  for (int row = 1; row <= 4; ++row) {
    setCell(MP::CroppingTable, 1, row, 7);
    setCell(MP::CroppingTable, 2, row, 7);
  }
  press(MP::CroppingTable);
  ASSERT_EQ(croppedData.count, 1);
  EXPECT_EQ(value(MP::DecimationRes), 0.5); // held at one sample's duration
  for (int type : {DecimationType::None, DecimationType::Average}) {
    SCOPED_TRACE(type);
    panel::setInt(panel::mainpanel, MP::DecimationType, type);
    panel::setInt(panel::mainpanel, MP::SubtractNeg, 1);
    press(MP::Analyze);
    ASSERT_EQ(decimData.count, 1);
    for (int k = 0; k < 4; ++k) {
      // A lone sample has no neighbour to differ from, so its derivative is 0, and normalizing
      // divides it by itself, giving 1.
      EXPECT_EQ(diffData.at(k + 1, 0), 0.0);
      EXPECT_EQ(data::normData.at(k + 1, 0), 1.0);
    }
    EXPECT_EQ(sampleOfNormRow(1), 0);
    EXPECT_EQ(sampleOfNormRow(2), 0);
  }
}

TEST_F(AnalyzeStageTest, RepeatingRebuildsFromTheCroppedData) {
  cropRun(1000, kFluorescence);
  panel::setInt(panel::mainpanel, MP::SubtractNeg, 2);
  panel::setInt(panel::mainpanel, MP::DecimationType, DecimationType::None);
  press(MP::Analyze);
  // A shorter decimation after a full copy leaves nothing of the copy beyond its end.
  panel::setInt(panel::mainpanel, MP::DecimationType, DecimationType::Average);
  set(MP::DecimationRes, 10);
  press(MP::Analyze);
  ASSERT_EQ(decimData.count, 50);
  // The copies go on the heap because a block holds kRows rows of kCapacity samples.
  const auto once = std::make_unique<data::ChannelBlock>(decimData);
  const auto diffOnce = std::make_unique<data::ChannelBlock>(diffData);
  // Working from the 50 decimated samples instead of croppedData would leave only two groups of 20
  // here.
  press(MP::Analyze);
  // Compares the full capacity, not just the 50 valid samples, because leftovers of the earlier
  // 1000-sample copy would sit from index 50 on.
  for (int r = 0; r < data::kRows; ++r)
    for (int i = 0; i < data::kCapacity; ++i) {
      ASSERT_EQ(decimData.at(r, i), once->at(r, i)) << r << " " << i;
      ASSERT_EQ(diffData.at(r, i), diffOnce->at(r, i)) << r << " " << i;
      if (i >= 50) {
        ASSERT_EQ(decimData.at(r, i), 0.0) << r << " " << i;
      }
    }
}

} // namespace
} // namespace quelt::pipeline::test
