#include "headless_program.h"
#include "panel/colors.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "quant/search_methods.h"
#include "session/data_store.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::quant {
namespace {

using namespace quelt::data;
namespace MP = panel::MainPanel;
constexpr int R = panel::Color::Red, G = panel::Color::Green;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A processed run of 200 samples, 6 s apart (0.1 min), whose curves each test writes itself.
class SearchTest : public test::HeadlessProgramTest {
protected:
  static constexpr int kSamples = 200;
  static constexpr double kStepSeconds = 6.0;

  void SetUp() override {
    HeadlessProgramTest::SetUp();
    intTime = kStepSeconds;
    hasData.fill(0);
    hasData[0] = hasData[1] = 1;
    for (ChannelBlock* b : blocks()) {
      wipe(*b);
      b->valid = 1;
      b->count = kSamples;
      for (int i = 0; i < kSamples; ++i)
        b->at(0, i) = time(i);
    }
    panel::setInt(panel::mainpanel, MP::DecimationType, 0);
    panel::setDouble(panel::mainpanel, MP::NormTime, 0.0);
    panel::setDouble(panel::mainpanel, MP::PosTime, 20.0);
    panel::setDouble(panel::mainpanel, MP::PeakWidth, 2.0); // 5 samples
    panel::setInt(panel::mainpanel, MP::ActualGain, 1);
    panel::setDouble(panel::mainpanel, MP::SearchVal, 0.0);
    clearMessages();
  }

  static std::vector<ChannelBlock*> blocks() {
    return {&decimData, &diffData, &normData, &compData};
  }
  static double time(int i) { return i * kStepSeconds / 60.0; }

  static void fill(ChannelBlock& block, int channel, const std::function<double(int)>& curve) {
    for (int i = 0; i < kSamples; ++i)
      block.at(channel + 1, i) = curve(i);
  }
  static void setBaseline(int channel, double level) {
    panel::setCellValue(panel::mainpanel, MP::NormTable, 2, channel == 0 ? 1 : 3, level);
  }

  // The plots the cursors attach to, drawn as a redraw would draw them.
  static void drawCurves() {
    for (ChannelBlock* b : blocks())
      for (int channel : {0, 1}) {
        const std::size_t n = static_cast<std::size_t>(b->count);
        b->plotHandles[static_cast<std::size_t>(channel)] =
            panel::plotXY(panel::mainpanel, MP::ProcessedDataGraph, b->time().first(n),
                          b->series(channel).first(n), {});
      }
  }

  void search(int method) {
    panel::setInt(panel::mainpanel, MP::SearchType, method);
    drawCurves();
    press(MP::Search);
  }

  static double leftEdge() {
    return panel::axisRange(panel::mainpanel, MP::ProcessedDataGraph, panel::Axis::Bottom).min;
  }
  static panel::Cursor cursor(int number) {
    return panel::graphCursor(panel::mainpanel, MP::ProcessedDataGraph, number);
  }
  // The point the cursor of `channel` sits on, when it sits on a plot of `block`.
  static std::optional<int> pointOf(int channel, const ChannelBlock& block) {
    const panel::Cursor c = cursor(channel + 1);
    if (c.plot == 0 || c.plot != block.plotHandles[static_cast<std::size_t>(channel)])
      return std::nullopt;
    EXPECT_EQ(c.x, block.at(0, c.pointIndex)) << "the TTP is a sample's time";
    return c.pointIndex;
  }
  static std::vector<const panel::Plot*> linesNamed(const std::string& name) {
    std::vector<const panel::Plot*> out;
    for (const panel::Plot& p : panel::graph(panel::mainpanel, MP::ProcessedDataGraph).plots())
      if (p.legend == name) out.push_back(&p);
    return out;
  }
};

double gaussian(int i, double centre, double height, double width) {
  const double u = (i - centre) / width;
  return height * std::exp(-0.5 * u * u);
}

double logistic(int i, double centre, double base, double rise, double width) {
  return base + rise / (1.0 + std::exp(-(i - centre) / width));
}

// Central differences in counts per second, as the analysis leaves them.
void differentiate(int channel) {
  for (int i = 0; i < diffData.count; ++i) {
    const int lo = i > 0 ? i - 1 : i, hi = i + 1 < diffData.count ? i + 1 : i;
    diffData.at(channel + 1, i) =
        (decimData.at(channel + 1, hi) - decimData.at(channel + 1, lo)) / ((hi - lo) * 6.0);
  }
}

TEST_F(SearchTest, LevelMethodsTakeTheFirstSampleInTheWindowThatReachesTheValue) {
  fill(normData, 0, [](int i) { return 1.0 + 0.01 * i; });
  fill(normData, 1, [](int i) { return 1.0 + 0.005 * i; });
  fill(compData, 0, [](int i) { return i / 100.0; });
  // Samples that are not finite come before B's crossing: none of them may count.
  fill(compData, 1, [](int i) { return i == 10 ? kInf : i == 11 ? kNaN : i / 200.0; });
  struct Case {
    int method;
    double value, normTime, posTime;
    std::optional<int> a, b;
  };
  const Case cases[] = {
      {2, 1.505, 0.0, 20.0, 51, 101},          // no interpolation: the first sample at or above
      {2, 1.505, 6.0, 20.0, 60, 101},          // the window starts later than A's crossing
      {2, 1.505, 0.0, 10.0, 51, std::nullopt}, // B reaches the value only after the window
      {2, 1.505, 5.1, 10.1, 51, 101},          // both window ends inclusive
      {3, 0.5, 0.0, 20.0, 50, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "method " << c.method << " window " << c.normTime << ".." << c.posTime);
    panel::setGraphCursor(panel::mainpanel, MP::ProcessedDataGraph, 2, 1.25, 2.5);
    panel::setDouble(panel::mainpanel, MP::SearchVal, c.value);
    panel::setDouble(panel::mainpanel, MP::NormTime, c.normTime);
    panel::setDouble(panel::mainpanel, MP::PosTime, c.posTime);
    search(c.method);
    const ChannelBlock& block = c.method == 2 ? normData : compData;
    EXPECT_EQ(pointOf(0, block), c.a);
    EXPECT_EQ(pointOf(1, block), c.b);
    EXPECT_EQ(textColor(MP::TTPChanA), c.a ? G : R);
    EXPECT_EQ(textColor(MP::TTPChanB), c.b ? G : R);
    if (!c.b) { // not found: the cursor waits at the graph's left edge, not on an old TTP
      EXPECT_EQ(cursor(2).x, leftEdge());
      EXPECT_TRUE(std::isnan(cursor(2).y));
    }
  }
  EXPECT_TRUE(messages().empty());
}

TEST_F(SearchTest, DifferentialPeakSitsOnTheSteepestSample) {
  fill(decimData, 0, [](int i) { return logistic(i, 80.3, 100.0, 1000.0, 8.0); });
  fill(decimData, 1, [](int i) { return logistic(i, 119.6, 100.0, 1000.0, 8.0); });
  differentiate(0);
  differentiate(1);
  auto steepest = [](int channel) {
    int best = 0;
    for (int i = 1; i < kSamples; ++i)
      if (diffData.at(channel + 1, i) > diffData.at(channel + 1, best)) best = i;
    return best;
  };
  ASSERT_EQ(steepest(0), 80);
  ASSERT_EQ(steepest(1), 120);
  search(1);
  EXPECT_EQ(pointOf(0, diffData), 80);
  EXPECT_EQ(pointOf(1, diffData), 120);
  EXPECT_EQ(buttonColor(MP::Search), G);

  // A threshold above both peaks finds nothing.
  panel::setDouble(panel::mainpanel, MP::SearchVal, 1000.0);
  search(1);
  EXPECT_EQ(textColor(MP::TTPChanA), R);
  EXPECT_EQ(textColor(MP::TTPChanB), R);
  EXPECT_EQ(buttonColor(MP::Search), G) << "the search stage is done even when nothing is found";
}

TEST_F(SearchTest, LinearInterceptMeetsTheBaselineWhereTheTangentDoes) {
  // A: a rising run with the steepest sample at 80; tangent slope from that sample.
  fill(decimData, 0, [](int i) { return logistic(i, 80.0, 100.0, 1000.0, 8.0); });
  differentiate(0);
  setBaseline(0, 100.0);
  // B: an exactly quadratic derivative whose top lies between samples 120 and 121, so the fitted
  // peak height (50) and the sample's own slope differ.
  fill(diffData, 1, [](int i) { return 50.0 - 0.02 * (i - 120.3) * (i - 120.3); });
  fill(decimData, 1, [](int i) { return i == 120 ? 600.0 : 0.0; });
  setBaseline(1, 100.0);

  for (int actualGain : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "ActualGain " << actualGain);
    panel::setInt(panel::mainpanel, MP::ActualGain, actualGain);
    search(0);

    if (actualGain == 1) {
      const double x0 = 8.0, y0 = decimData.at(1, 80);
      const double slope = 60.0 * diffData.at(1, 80); // counts per minute
      const double crossing = x0 - (y0 - 100.0) / slope;
      int expected = 0;
      while (time(expected) < crossing)
        ++expected;
      EXPECT_EQ(pointOf(0, decimData), expected);
      const auto lines = linesNamed("Linear A");
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0]->color, panel::Color::White);
      EXPECT_NEAR_REL(lines[0]->x.front(), 2 * x0 - crossing, 1e-12);
      EXPECT_NEAR_REL(lines[0]->y.front(), 2 * y0 - 100.0, 1e-12);
      EXPECT_NEAR_REL(lines[0]->x.back(), crossing, 1e-12);
      EXPECT_NEAR_REL(lines[0]->y.back(), 100.0, 1e-12);
    }
    const double slopeB = 60.0 * (actualGain ? diffData.at(2, 120) : 50.0);
    const double crossingB = 12.0 - 500.0 / slopeB;
    EXPECT_EQ(pointOf(1, decimData), 119); // 11.9 min is the first sample after 11.83 min
    const auto lines = linesNamed("Linear B");
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR_REL(lines.back()->x.back(), crossingB, 1e-10);
    EXPECT_NEAR_REL(lines.back()->x.front(), 24.0 - crossingB, 1e-10);
    EXPECT_EQ(textColor(MP::TTPChanA), G);
    EXPECT_EQ(textColor(MP::TTPChanB), G);
  }
}

TEST_F(SearchTest, APeakJustOutsideTheWindowGivesWayToOneInside) {
  fill(diffData, 0,
       [](int i) { return gaussian(i, 49, 100.0, 4.0) + gaussian(i, 120, 50.0, 4.0); });
  fill(decimData, 0, [](int i) { return 10.0 * i; });
  setBaseline(0, 0.0);
  panel::setDouble(panel::mainpanel, MP::NormTime, 5.0); // the first peak is at 4.9 min
  search(1);
  EXPECT_EQ(pointOf(0, diffData), 120);
  search(0);
  const auto lines = linesNamed("Linear A");
  ASSERT_FALSE(lines.empty());
  // The tangent line is centred on the tangent point.
  EXPECT_NEAR((lines.back()->x.front() + lines.back()->x.back()) / 2, 12.0, 1e-9);
  EXPECT_NEAR((lines.back()->y.front() + lines.back()->y.back()) / 2, 1200.0, 1e-9);
  EXPECT_EQ(textColor(MP::TTPChanA), G);
}

TEST_F(SearchTest, OnlyTheFirstPeakInsideTheWindowCounts) {
  fill(diffData, 0,
       [](int i) { return gaussian(i, 60, 100.0, 4.0) + gaussian(i, 120, 50.0, 4.0); });
  // At the first peak the curve lies so far below the baseline that its tangent reaches the
  // baseline only long after the run; the second peak's tangent would reach it in time.
  fill(decimData, 0, [](int i) { return i == 60 ? -99900.0 : i == 120 ? 5000.0 : 0.0; });
  setBaseline(0, 100.0);
  search(1);
  EXPECT_EQ(pointOf(0, diffData), 60);

  panel::setGraphCursor(panel::mainpanel, MP::ProcessedDataGraph, 1, 3.5, 7.0);
  search(0);
  EXPECT_EQ(textColor(MP::TTPChanA), R);
  EXPECT_EQ(cursor(1).x, leftEdge());
  EXPECT_EQ(cursor(1).plot, 0);
  const auto lines = linesNamed("Linear A");
  ASSERT_FALSE(lines.empty()) << "the tangent stays drawn";
  EXPECT_NEAR((lines.back()->x.front() + lines.back()->x.back()) / 2, 6.0, 1e-9);
  EXPECT_GT(lines.back()->x.back(), time(kSamples - 1));
}

TEST_F(SearchTest, ACrossingBeforeTheFirstSampleLandsOnSampleZero) {
  fill(diffData, 0, [](int i) { return gaussian(i, 30, 10.0, 4.0); });
  fill(decimData, 0, [](int i) { return i == 30 ? 10000.0 : 0.0; });
  setBaseline(0, 100.0);
  panel::setDouble(panel::mainpanel, MP::NormTime,
                   2.0); // the window holds the peak, not the crossing
  search(0);
  EXPECT_EQ(pointOf(0, decimData), 0);
  EXPECT_EQ(textColor(MP::TTPChanA), G);
}

TEST_F(SearchTest, AFlatTangentFindsNothing) {
  // A peak of the fitted curve whose own sample has a slope of exactly 0.
  const double shape[] = {3.0, 6.0, 8.0, 0.0, 8.0, 6.0, 3.0};
  fill(diffData, 0, [&](int i) { return i >= 97 && i <= 103 ? shape[i - 97] : 0.0; });
  fill(decimData, 0, [](int i) { return 10.0 * i; });
  setBaseline(0, 100.0);
  panel::setDouble(panel::mainpanel, MP::SearchVal, 1.0);
  search(1);
  ASSERT_EQ(pointOf(0, diffData), 100) << "the peak is there";
  search(0);
  EXPECT_EQ(textColor(MP::TTPChanA), R);
  EXPECT_TRUE(linesNamed("Linear A").empty());
}

TEST(PeakFitWidth, IsAQuarterOfThePeakWidthWithinThreeAndTheSampleCountLessOne) {
  struct Case {
    double minutes, spacing;
    int count, expected;
  };
  const Case cases[] = {
      {2.0, 6.0, 200, 5},                          // 2 min * 15 / 6 s = 5 samples
      {2.2, 6.0, 200, 5},                          // 5.5 truncated
      {0.1, 6.0, 200, 3},                          // 0.25 below the lower limit
      {0.0, 6.0, 200, 3},      {0.0, 0.0, 200, 3}, // 0 over 0 is no width at all: the smallest fit
      {1000.0, 6.0, 200, 199}, {1.0, 0.0, 200, 199}, // a spacing of 0 makes the width unbounded
      {2.0, 6.0, 4, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(peakFitWidth(c.minutes, c.spacing, c.count), c.expected)
        << c.minutes << " min, " << c.spacing << " s, " << c.count << " samples";
}

TEST_F(SearchTest, PeakWidthFollowsTheDecimatedSpacingWithinItsLimits) {
  // A three-sample spike at 3 min, then a broad bump at 10 min; only a narrow fit sees the
  // spike above the threshold.
  fill(diffData, 0, [](int i) {
    return (i == 30 ? 10.0 : (i == 29 || i == 31) ? 5.0 : 0.0) + gaussian(i, 100, 10.0, 15.0);
  });
  // B: a parabola whose top lies at 99.6 samples, found only by a fit that is
  // allowed to span almost the whole run.
  fill(diffData, 1, [](int i) { return 100.0 - 0.01 * (i - 99.6) * (i - 99.6); });
  panel::setDouble(panel::mainpanel, MP::SearchVal, 6.0);
  panel::setDouble(panel::mainpanel, MP::DecimationRes, 0.6);
  struct Case {
    int decimationType;
    double peakWidth;
    std::optional<int> a;
  };
  const Case cases[] = {
      {0, 1.2, 30},  // 3 samples at intTime 6 s
      {0, 0.01, 30}, // below 3 samples: 3
      {1, 1.2, 100}, // 30 samples at the decimation resolution of 0.6 s
      {2, 1.2, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.decimationType << " width " << c.peakWidth);
    panel::setInt(panel::mainpanel, MP::DecimationType, c.decimationType);
    panel::setDouble(panel::mainpanel, MP::PeakWidth, c.peakWidth);
    search(1);
    EXPECT_EQ(pointOf(0, diffData), c.a);
  }
  panel::setInt(panel::mainpanel, MP::DecimationType, 0);
  panel::setDouble(panel::mainpanel, MP::PeakWidth, 1000.0); // limited to 199 samples
  search(1);
  EXPECT_EQ(pointOf(1, diffData), 100);
  EXPECT_EQ(textColor(MP::TTPChanB), G);
}

TEST_F(SearchTest, ADisabledChannelBLeavesBAndTheRatioRed) {
  hasData[1] = 0;
  fill(normData, 0, [](int i) { return 1.0 + 0.01 * i; });
  fill(normData, 1, [](int i) { return 1.0 + 0.01 * i; });
  panel::setDouble(panel::mainpanel, MP::SearchVal, 1.505);
  const panel::Cursor before = cursor(2);
  search(2);
  EXPECT_EQ(pointOf(0, normData), 51);
  // A channel the format leaves out keeps its cursor as it was.
  EXPECT_THAT(cursor(2).x, testing::NanSensitiveDoubleEq(before.x));
  EXPECT_EQ(cursor(2).plot, 0);
  EXPECT_EQ(textColor(MP::TTPChanA), G);
  EXPECT_EQ(textColor(MP::TTPChanB), R);
  EXPECT_EQ(textColor(MP::TTPratio), R);
  EXPECT_DOUBLE_EQ(value(MP::TTPChanA), 5.1);
  EXPECT_EQ(buttonColor(MP::Search), G);
}

TEST_F(SearchTest, BothChannelsFoundTurnTheRatioGreen) {
  fill(normData, 0, [](int i) { return 1.0 + 0.01 * i; });
  fill(normData, 1, [](int i) { return 1.0 + 0.005 * i; });
  panel::setDouble(panel::mainpanel, MP::SearchVal, 1.505);
  search(2);
  EXPECT_EQ(textColor(MP::TTPratio), G);
  EXPECT_DOUBLE_EQ(value(MP::TTPChanA), time(51));
  EXPECT_DOUBLE_EQ(value(MP::TTPChanB), time(101));
  EXPECT_DOUBLE_EQ(value(MP::TTPratio), time(51) / time(101));
}

TEST_F(SearchTest, WithoutAnalysedDataOnlyTheButtonComplains) {
  wipe(decimData);
  panel::setInt(panel::mainpanel, MP::SearchType, 3);
  panel::setInt(panel::mainpanel, MP::PlotRight, 0);
  panel::setTextBgColor(panel::mainpanel, MP::TTPChanA, panel::Color::Yellow);
  const int searchColour = buttonColor(MP::Search);

  commit(MP::SearchVal, 1.0);
  commit(MP::PeakWidth, 3.0);
  commit(MP::ActualGain, 0);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(intValue(MP::PlotRight), 0);
  EXPECT_EQ(textColor(MP::TTPChanA), panel::Color::Yellow);
  EXPECT_EQ(buttonColor(MP::Search), searchColour);

  press(MP::Search);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0],
            (panel::ScriptedDialogs::Message{"Error", "You need analyzed data first!"}));
  EXPECT_EQ(intValue(MP::PlotRight), 0);
  EXPECT_EQ(buttonColor(MP::Search), searchColour);
}

TEST_F(SearchTest, ChoosingAMethodOnlySwitchesTheLowerGraph) {
  fill(normData, 0, [](int i) { return 1.0 + 0.01 * i; });
  panel::setDouble(panel::mainpanel, MP::SearchVal, 1.5);
  search(2);
  const double found = value(MP::TTPChanA);
  ASSERT_EQ(textColor(MP::TTPChanA), panel::Color::Green);
  panel::setButtonColor(panel::mainpanel, MP::Search, panel::Color::Red);
  for (int method : {2, 0, 3, 1}) {
    commit(MP::SearchType, method);
    EXPECT_EQ(intValue(MP::PlotRight), method);
  }
  EXPECT_EQ(buttonColor(MP::Search), panel::Color::Red);
  // The redraw marks the readouts as no longer the result of a search; they keep their values.
  EXPECT_EQ(textColor(MP::TTPChanA), panel::Color::Yellow);
  EXPECT_EQ(value(MP::TTPChanA), found);
}

} // namespace
} // namespace quelt::quant
