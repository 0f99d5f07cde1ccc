/*
 * Checks the automatic search on synthetic channels written straight into the session's processed
 * blocks, so no file is loaded and no analysis runs. The fixture lays down the time axis and panel
 * settings, setChannel fills one channel, and search presses the Search button; the tests then
 * read cursors, colours, calls and flags back from the panel. Expected indices and Values come
 * from assessChannel and autoThreshold run on the same blocks and settings, not from fixed
 * numbers. Blocks, flags and panel are shared state, so setChannel must come after SetUp and
 * before search.
 */
#include "headless_program.h"
#include "panel/colors.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "quant/channel_outcome.h"
#include "rise_curves.h"
#include "session/analyze_stage.h"
#include "session/data_store.h"
#include "session/search_inputs.h"
#include "session/stage_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::quant {
namespace {

using namespace quelt::data;
using test::logistic;
using test::SyntheticCurve;
namespace MP = panel::MainPanel;
// The colour of a TTP readout tells the tests whether the search found a TTP: green if it did, red
// if not.
constexpr int R = panel::Color::Red, G = panel::Color::Green;

const auto kRise = [](double t) { return 1.0 + logistic(t, 25, 1.5, 0.5); };
const auto kFlat = [](double) { return 1.0; };

// A processed run of 60 minutes at 6 s whose channels are synthetic curves, normalised at
// 5 minutes and with their Pos value at 60 minutes as the analysis would leave them.
class AutoSearchTest : public quelt::test::HeadlessProgramTest {
protected:
  void SetUp() override {
    HeadlessProgramTest::SetUp();
    intTime = 6.0;
    // A channel counts as present only once setChannel has marked it, so the controls stay absent
    // unless a test adds them.
    hasData.fill(0);
    // Column 0 of all four blocks holds the same times, so a sample index found in one block means
    // the same moment in the others.
    for (ChannelBlock* b : {&decimData, &diffData, &normData, &compData}) {
      wipe(*b);
      b->valid = 1;
      b->count = SyntheticCurve::kSamples;
      for (int i = 0; i < SyntheticCurve::kSamples; ++i)
        b->at(0, i) = i * SyntheticCurve::kStepMinutes;
    }
    panel::setInt(panel::mainpanel, MP::DecimationType, 0);
    // These two times must agree with the samples setChannel takes as norm and pos: sample 50 at 6
    // s is 5 minutes, and the last sample is the end of the run.
    panel::setDouble(panel::mainpanel, MP::NormTime, 5.0);
    panel::setDouble(panel::mainpanel, MP::PosTime, 60.0);
    panel::setDouble(panel::mainpanel, MP::PeakWidth, 8.0); // a peak fit of 20 samples
    panel::setInt(panel::mainpanel, MP::AutoThreshold, 1);
    clearMessages();
  }

  // Derives the channel's column in all four blocks from one noisy curve, so that they agree with
  // each other. A second call for the same channel replaces its data; a different seed gives two
  // channels of the same shape different noise.
  static void setChannel(int channel, const std::function<double(double)>& shape,
                         unsigned seed = 1) {
    hasData[static_cast<std::size_t>(channel)] = 1;
    const SyntheticCurve curve(shape, 1e-3, seed);
    const double norm = curve.level[50], pos = curve.level[SyntheticCurve::kSamples - 1];
    for (int i = 0; i < SyntheticCurve::kSamples; ++i) {
      const double y = curve.level[static_cast<std::size_t>(i)];
      decimData.at(channel + 1, i) = y;
      diffData.at(channel + 1, i) = curve.slope[static_cast<std::size_t>(i)];
      normData.at(channel + 1, i) = y * (1.0 / norm);
      // Maps norm to 0 and pos to 1. With norm 1.0 and pos 1.4, a level of 1.2 gives 1.2 × 2.5 -
      // 2.5 = 0.5. For a flat channel pos - norm is noise alone, so this column is noise blown up.
      compData.at(channel + 1, i) = y * (1.0 / (pos - norm)) + (-norm / (pos - norm));
    }
    const int value = session::NormColumn::Value;
    panel::setCellValue(panel::mainpanel, MP::NormTable, value, session::normRow(channel), norm);
    panel::setCellValue(panel::mainpanel, MP::NormTable, value, session::posRow(channel), pos);
  }

  // Searches with the method as the Search button does, with the plots a redraw makes.
  void search(int method) {
    panel::setInt(panel::mainpanel, MP::SearchType, method);
    press(MP::Search);
  }

  static panel::Cursor cursor(int number) {
    return panel::graphCursor(panel::mainpanel, MP::ProcessedDataGraph, number);
  }
};

TEST_F(AutoSearchTest, EveryMethodFindsTheRiseAndTheValueBoxShowsTheValueItUsed) {
  setChannel(0, kRise);
  setChannel(1, kFlat);
  const RunFacts facts = readRunFacts();
  for (int method : {0, 1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "method " << method);
    // Cursor 2 is parked away from the left edge before each search; otherwise the edge check
    // below could pass on a position left by the previous method.
    panel::setGraphCursor(panel::mainpanel, MP::ProcessedDataGraph, 2, 1.25, 2.5);
    search(method);
    SearchSettings settings = readSearchSettings();
    // The evidence is worked out again from the same blocks and the settings the search has just
    // used, which gives the peak and crossing indices to compare with the cursor.
    const RiseEvidence rise = assessChannel(processedRun().blocks(), facts, 0, settings);
    ASSERT_EQ(rise.call, Call::Positive);
    EXPECT_EQ(textColor(MP::TTPChanA), G);
    EXPECT_EQ(value(MP::SearchVal), *autoThreshold(processedRun().blocks(), facts, 0, settings));
    // rfind from position 0 is a prefix test: the wording is fixed, the SNR figure after it is
    // left open.
    EXPECT_EQ(text(MP::CallChanA).rfind("positive, SNR ", 0), 0u) << text(MP::CallChanA);
    EXPECT_EQ(text(MP::FlagsChanA), "");
    if (method == 1) {
      EXPECT_EQ(cursor(1).pointIndex, rise.peak.index);
    }
    if (method >= 2) {
      // The first sample from which the curve stays at the Value: the crossing.
      const ChannelBlock& block = method == 2 ? normData : compData;
      EXPECT_EQ(cursor(1).pointIndex, rise.crossing);
      EXPECT_GE(block.at(1, rise.crossing), value(MP::SearchVal));
      EXPECT_LT(block.at(1, rise.crossing - 1), value(MP::SearchVal));
    }
    // The flat channel is negative: no TTP, its cursor waits at the graph's left edge.
    EXPECT_EQ(textColor(MP::TTPChanB), R);
    EXPECT_EQ(cursor(2).x,
              panel::axisRange(panel::mainpanel, MP::ProcessedDataGraph, panel::Axis::Bottom).min);
    EXPECT_EQ(text(MP::CallChanB).rfind("negative, SNR ", 0), 0u) << text(MP::CallChanB);
  }
}

TEST_F(AutoSearchTest, WithoutARiseInChannelATheValueBoxShowsChannelBs) {
  setChannel(0, kFlat);
  setChannel(1, kRise);
  // 123 is a marker: if it is still there after a search, the search did not write to the box.
  panel::setDouble(panel::mainpanel, MP::SearchVal, 123.0);
  search(2);
  const auto b = autoThreshold(processedRun().blocks(), readRunFacts(), 1, readSearchSettings());
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(value(MP::SearchVal), *b);

  // Neither channel rises: the Value box keeps what it held.
  setChannel(1, kFlat);
  // The first search left channel B's Value in the box, so the marker has to be set again.
  panel::setDouble(panel::mainpanel, MP::SearchVal, 123.0);
  search(2);
  EXPECT_EQ(value(MP::SearchVal), 123.0);
  EXPECT_EQ(textColor(MP::TTPChanA), R);
  EXPECT_EQ(textColor(MP::TTPChanB), R);
}

TEST_F(AutoSearchTest, ATypedValueOfZeroKeepsItsTtpAndIsToldItIsProbablyNoise) {
  // With Auto on, the search would put its own Value in place of the typed 0.
  panel::setInt(panel::mainpanel, MP::AutoThreshold, 0);
  setChannel(0, kRise);
  setChannel(1, kFlat);
  panel::setDouble(panel::mainpanel, MP::SearchVal, 0.0);
  search(1);
  // The first noise wiggle after Norm Time, as ever, for both channels.
  EXPECT_EQ(textColor(MP::TTPChanA), G);
  // Having a TTP and being called positive are separate: the flat channel gets a green TTP here,
  // yet its call below is negative.
  EXPECT_EQ(textColor(MP::TTPChanB), G);
  // The rise lies later than 20 minutes, so a cursor before that sits on noise.
  EXPECT_LT(cursor(1).x, 20.0);
  EXPECT_EQ(text(MP::CallChanA).rfind("positive", 0), 0u);
  EXPECT_EQ(text(MP::CallChanB).rfind("negative", 0), 0u);
  for (int flags : {MP::FlagsChanA, MP::FlagsChanB}) {
    EXPECT_EQ(text(flags), "noise-peak");
    EXPECT_EQ(panel::valueTooltip(panel::mainpanel, flags),
              "noise-peak: " + std::string(flagExplanation(Flag::NoisePeak)));
  }

  // A Value above the noise finds the rise, and nothing on the flat channel.
  panel::setDouble(panel::mainpanel, MP::SearchVal, 1e-3);
  search(1);
  EXPECT_EQ(text(MP::FlagsChanA), "");
  EXPECT_GT(cursor(1).x, 20.0);
  EXPECT_EQ(textColor(MP::TTPChanB), R);
}

TEST_F(AutoSearchTest, TypingAValueSearchesWithItAndSwitchesAutoOff) {
  setChannel(0, kRise);
  setChannel(1, kFlat);
  search(1);
  ASSERT_EQ(intValue(MP::AutoThreshold), 1);
  // No Search press follows: committing the box has to run the search by itself. The flag checked
  // last shows that the search used the typed 0.
  commit(MP::SearchVal, 0.0);
  EXPECT_EQ(intValue(MP::AutoThreshold), 0);
  EXPECT_EQ(value(MP::SearchVal), 0.0);
  EXPECT_EQ(text(MP::FlagsChanA), "noise-peak");
}

TEST_F(AutoSearchTest, RunFactsRaiseTheirFlags) {
  setChannel(0, kRise);
  setChannel(1, kRise, 2);
  setChannel(3, kRise, 3); // NB, B's negative control, rises too
  // The raw readings: A's three minutes apart with one at the saturation value, B's six
  // seconds apart; times in minutes.
  timeBase = 60.0;
  // Each channel has a time entry and a value entry naming its columns: A reads columns 0 and 1, B
  // columns 2 and 3.
  data::Run& run = session::loadedRun;
  run.columns.assign(4, std::vector<double>(20));
  run.entry[data::kTimeEntry + 0] = 0;
  run.entry[data::kValueEntry + 0] = 1;
  run.entry[data::kTimeEntry + 1] = 2;
  run.entry[data::kValueEntry + 1] = 3;
  for (std::size_t line = 0; line < 20; ++line) {
    run.columns[0][line] = 3.0 * static_cast<double>(line);
    run.columns[1][line] = line == 10 ? value(MP::SaturtationVal) : 1000.0;
    run.columns[2][line] = 0.1 * static_cast<double>(line);
    run.columns[3][line] = 1000.0;
  }
  search(1);
  EXPECT_EQ(text(MP::FlagsChanA), "time-scale-suspect, saturated");
  EXPECT_EQ(text(MP::FlagsChanB), "negative-control-positive");
  EXPECT_EQ(text(MP::CallChanB).rfind("positive", 0), 0u) << "flags do not change the call";

  // B's samples stay in the blocks; clearing its mark alone must make the channel invalid.
  hasData[1] = 0;
  search(1);
  EXPECT_EQ(text(MP::CallChanB), "invalid");
  EXPECT_EQ(text(MP::FlagsChanB), "no-channel");
}

TEST_F(AutoSearchTest, AnEarlierStageClearsTheCalls) {
  setChannel(0, kRise);
  setChannel(1, kFlat);
  search(1);
  ASSERT_FALSE(text(MP::CallChanA).empty());
  // A good rise and a flat channel leave no flags, so one is written by hand to give the stage
  // change something to clear.
  panel::setString(panel::mainpanel, MP::FlagsChanB, "noise-peak");
  panel::setValueTooltip(panel::mainpanel, MP::FlagsChanB, "noise-peak: ...");
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 0);
  session::TrackProgress(session::Stage::Analysed);
  for (int readout : {MP::CallChanA, MP::CallChanB, MP::FlagsChanA, MP::FlagsChanB}) {
    EXPECT_EQ(text(readout), "");
    EXPECT_EQ(panel::valueTooltip(panel::mainpanel, readout), "");
  }
}

} // namespace
} // namespace quelt::quant
