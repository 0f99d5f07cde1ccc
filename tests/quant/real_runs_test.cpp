#include "headless_program.h"
#include "panel/colors.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "real_runs.h"
#include "test_support.h"

#include <cmath>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quelt::quant {
namespace {

namespace MP = panel::MainPanel;

using test::kMinutes;
using test::kSeconds;
using test::Reading;
using test::readRun;
using test::runText;

// What a search made of one channel.
struct ChannelResult {
  bool found;
  double ttp;
  std::string call;
  std::string flags;
  // A channel that was not found reads NaN; two of them are the same result.
  bool operator==(const ChannelResult& o) const {
    const bool sameTtp = ttp == o.ttp || (std::isnan(ttp) && std::isnan(o.ttp));
    return found == o.found && sameTtp && call == o.call && flags == o.flags;
  }
};
std::ostream& operator<<(std::ostream& out, const ChannelResult& r) {
  return out << (r.found ? "found " : "not found ") << r.ttp << ", " << r.call << " [" << r.flags
             << "]";
}

// A new user's settings: the column format, a search window over the whole run, Auto on or off.
class RealRunTest : public quelt::test::HeadlessProgramTest {
protected:
  void analyse(const std::vector<Reading>& readings, const char* columns = kMinutes,
               int autoThreshold = 1) {
    panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
    panel::setInt(panel::mainpanel, MP::AutoThreshold, autoThreshold);
    panel::setDouble(panel::mainpanel, MP::PosTime, 120.0);
    commitText(MP::Columns, columns);
    ASSERT_EQ(textColor(MP::Columns), panel::Color::Green);
    const auto path = dir_ / "run.csv";
    quelt::test::writeFile(path, runText(readings));
    dialogs().answer(path.string());
    ASSERT_EQ(press(MP::Load), 0);
  }
  void search(int method) {
    panel::setInt(panel::mainpanel, MP::SearchType, method);
    press(MP::Search);
  }
  ChannelResult channel(int c) const {
    const int readout = c == 0 ? MP::TTPChanA : MP::TTPChanB;
    return {textColor(readout) == panel::Color::Green, value(readout),
            text(c == 0 ? MP::CallChanA : MP::CallChanB).substr(0, 8),
            text(c == 0 ? MP::FlagsChanA : MP::FlagsChanB)};
  }

private:
  quelt::test::TempDir dir_;
};

TEST_F(RealRunTest, ANoTemplateControlIsNegativeAndTheSampleRisesNearItsCq) {
  const auto run = readRun("rnasep_02.csv");
  analyse(run, kMinutes, 0);
  // The fresh start's Value of 0 takes a noise wiggle of both channels a few cycles in.
  EXPECT_TRUE(channel(0).found);
  EXPECT_LT(channel(1).ttp, 10.0);
  EXPECT_EQ(channel(0).flags, "noise-peak");
  EXPECT_EQ(channel(1).flags, "noise-peak");

  analyse(run);
  EXPECT_EQ(channel(0), (ChannelResult{false, channel(0).ttp, "negative", ""}));
  // The steepest point of pop1 lies three cycles after the cycler's Cq of 28.96.
  EXPECT_TRUE(channel(1).found);
  EXPECT_NEAR(channel(1).ttp, 28.96 + 3.0, 0.5);
  EXPECT_EQ(channel(1).call, "positive");
}

TEST_F(RealRunTest, EveryMethodPutsTheUndilutedSampleBeforeTheDilutedOne) {
  analyse(readRun("hda_vim_01.csv"));
  for (int method : {0, 1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "method " << method);
    search(method);
    EXPECT_EQ(channel(0).call, "positive");
    EXPECT_EQ(channel(1).call, "positive");
    EXPECT_TRUE(channel(0).found && channel(1).found);
    // D1 rises about three and a half minutes before D2, well after Norm Time.
    EXPECT_GT(channel(0).ttp, 8.0);
    EXPECT_GT(channel(1).ttp - channel(0).ttp, 2.0);
    EXPECT_EQ(channel(0).flags + channel(1).flags, "");
  }
}

// The same run in other units must give the same calls and TTPs, for every method.
TEST_F(RealRunTest, TtpsDoNotDependOnTheFluorescenceScaleOffsetOrTimeUnit) {
  using Change = std::function<void(Reading&)>;
  struct Variant {
    const char* name;
    Change change;
    const char* columns;
  };
  const Variant variants[] = {
      {"counts times 1000", [](Reading& r) { r.a *= 1000, r.b *= 1000; }, kMinutes},
      {"counts plus 5000", [](Reading& r) { r.a += 5000, r.b += 5000; }, kMinutes},
      {"times in seconds", [](Reading& r) { r.timeA *= 60, r.timeB *= 60; }, kSeconds},
  };
  for (const char* file : {"rnasep_02.csv", "hda_vim_01.csv"}) {
    const auto original = readRun(file);
    for (int method : {0, 1, 2, 3}) {
      analyse(original);
      search(method);
      const ChannelResult a = channel(0), b = channel(1);
      for (const Variant& v : variants) {
        SCOPED_TRACE(testing::Message() << file << ", method " << method << ", " << v.name);
        auto changed = original;
        for (Reading& r : changed)
          v.change(r);
        analyse(changed, v.columns);
        search(method);
        EXPECT_EQ(channel(0), a);
        EXPECT_EQ(channel(1), b);
      }
    }
  }
}

TEST_F(RealRunTest, ASpikeInTheLagPhaseSteeperThanTheRiseIsPassedOver) {
  auto run = readRun("rnasep_02.csv");
  run[11].b += 0.3; // one reading at cycle 12, far above the curve
  analyse(run);
  const ChannelResult automatic = channel(1);
  EXPECT_EQ(automatic.call, "positive");
  EXPECT_NEAR(automatic.ttp, 28.96 + 3.0, 0.5);
  // A Value above the noise but below the spike stops at the spike (or the spline's ripple
  // around it), and is told so.
  panel::setInt(panel::mainpanel, MP::AutoThreshold, 0);
  panel::setDouble(panel::mainpanel, MP::SearchVal, 1e-4);
  search(1);
  EXPECT_TRUE(channel(1).found);
  EXPECT_LT(channel(1).ttp, 13.0);
  EXPECT_EQ(channel(1).flags, "noise-peak");
}

TEST_F(RealRunTest, ARunThatEndsWhileStillSpeedingUpGetsAFlaggedTtpFromEveryMethod) {
  auto run = readRun("rnasep_02.csv");
  run.resize(31); // pop1's steepest point comes near cycle 32
  analyse(run, kMinutes, 0);
  panel::setDouble(panel::mainpanel, MP::SearchVal, 1e-4);
  for (int method : {0, 1}) {
    search(method);
    EXPECT_FALSE(channel(1).found) << "method " << method << " without Auto finds no peak";
  }
  analyse(run);
  for (int method : {0, 1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "method " << method);
    search(method);
    EXPECT_TRUE(channel(1).found);
    EXPECT_EQ(channel(1).call, "positive");
    EXPECT_EQ(channel(1).flags, "rise-unfinished");
  }
}

TEST_F(RealRunTest, MinutesReadAsSecondsEndTheRunBeforeNormTime) {
  analyse(readRun("hda_vim_01.csv"), kSeconds);
  for (int c : {0, 1}) {
    EXPECT_FALSE(channel(c).found);
    EXPECT_EQ(channel(c).call, "invalid");
    EXPECT_EQ(channel(c).flags, "time-scale-suspect");
  }
}

} // namespace
} // namespace quelt::quant
