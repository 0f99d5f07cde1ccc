#include "numeric/running_median.h"
#include "quant/guarded_rise.h"
#include "quant/rise_scan.h"
#include "rise_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

// The rules with Auto on synthetic processed curves (60 minutes at 6 s, a reading a sample,
// noise 0.001 smoothed over a minute, Peak Width 8 minutes).

namespace quelt::quant {
namespace {

using test::logistic;
using test::SyntheticCurve;

constexpr double kNoise = 1e-3;
constexpr double kReading = SyntheticCurve::kStepMinutes;

SearchSettings guardedSettings() {
  SearchSettings s = test::riseSettings();
  s.autoThreshold = true;
  s.artefactRules = true;
  return s;
}

double bump(double t, double centre, double width, double height) {
  const double u = (t - centre) / width;
  return height * std::exp(-0.5 * u * u);
}

// A deviation of `height` at the readings from `from` on, `count` of them.
std::function<double(double)> withSpike(std::function<double(double)> shape, double from, int count,
                                        double height) {
  return [=](double t) {
    const bool on = t >= from - 1e-9 && t < from + count * kReading - 1e-9;
    return shape(t) + (on ? height : 0.0);
  };
}

struct Case {
  const char* name;
  std::function<double(double)> shape;
  Call call;
  std::vector<Flag> flags;
  double steepestFrom = 0, steepestTo = 0; // positive only: where the peak methods' TTP lies
};

std::vector<Case> cases() {
  const auto flat = [](double) { return 1.0; };
  const auto sigmoid = [](double t) { return 1.0 + logistic(t, 25, 1.5, 0.5); };
  const auto late = [](double t) { return 1.0 + logistic(t, 40, 1.5, 0.5); };
  return {
      {"one deviant reading", withSpike(flat, 20, 1, 0.25), Call::Negative, {Flag::Spike}},
      {"two deviant readings", withSpike(flat, 30, 2, 0.25), Call::Negative, {Flag::Spike}},
      {"a spike in the baseline of a rise",
       withSpike(sigmoid, 12, 2, 0.25),
       Call::Positive,
       {Flag::Spike},
       24.5,
       25.5},
      {"a step that stays",
       [](double t) { return 1.0 + (t >= 30 ? 0.05 : 0.0); },
       Call::Negative,
       {Flag::Step}},
      {"a step before a rise",
       [](double t) { return 1.0 + (t >= 15 ? 0.05 : 0.0) + logistic(t, 40, 1.5, 0.5); },
       Call::Positive,
       {Flag::Step},
       39.5,
       40.5},
      {"a hump that falls back",
       [](double t) { return 1.0 + bump(t, 20, 1.5, 0.05); },
       Call::Negative,
       {}},
      {"a hump before a rise",
       [=](double t) { return late(t) + bump(t, 15, 1.5, 0.05); },
       Call::Positive,
       {},
       39.5,
       40.5},
      {"a rise under way at Norm Time",
       [](double t) { return 1.0 + logistic(t, 7, 1.5, 0.5); },
       Call::Positive,
       {Flag::TtpAtWindowStart},
       6.5,
       7.5},
      {"a plateau that falls",
       [](double t) {
         return 1.0 + logistic(t, 25, 1.5, 0.5) * (t > 30 ? 1 - 0.3 * (t - 30) / 30 : 1.0);
       },
       Call::Positive,
       {},
       24.5,
       25.5},
  };
}

TEST(GuardedRise, ArtefactsMakeNoRiseAndMoveNone) {
  for (const Case& c : cases()) {
    for (unsigned seed : {1u, 2u}) {
      SCOPED_TRACE(testing::Message() << c.name << ", noise seed " << seed);
      const SyntheticCurve curve(c.shape, kNoise, seed);
      const RiseEvidence e = assessRise(curve.curves(), guardedSettings(), kReading);
      EXPECT_EQ(e.call, c.call) << "SNR " << e.snr;
      for (Flag flag : c.flags)
        EXPECT_TRUE(e.flags.has(flag)) << flagCode(flag) << " missing from " << flagCodes(e.flags);
      if (c.call != Call::Positive) continue;
      EXPECT_GE(e.peak.index * kReading, c.steepestFrom);
      EXPECT_LE(e.peak.index * kReading, c.steepestTo);
    }
  }
}

// The level methods cross a tenth of the rise (twice the steepest point's height) above the
// baseline, whatever the noise: on a logistic that is 1.5 ln 9 minutes before its centre.
TEST(GuardedRise, TheLevelThresholdIsATenthOfTheRise) {
  for (double noise : {1e-4, 1e-3}) {
    const SyntheticCurve curve([](double t) { return 1.0 + logistic(t, 25, 1.5, 0.5); }, noise);
    const RiseEvidence e = assessRise(curve.curves(), guardedSettings(), kReading);
    ASSERT_EQ(e.call, Call::Positive);
    EXPECT_NEAR(e.threshold, 1.05, 0.005);
    EXPECT_NEAR(e.crossing * kReading, 25 - 1.5 * std::log(9.0), 0.2);
  }
}

// Neither rule set may call noise or a steady drift a rise; the rules with Auto look for a rise
// that holds four readings, which a short baseline makes no easier.
TEST(GuardedRise, NoiseAndSteadyDriftAreNegativeOverManyRealisations) {
  for (double drift : {0.0, 0.001, 0.002}) {
    int positives = 0;
    for (unsigned seed = 1; seed <= 100; ++seed) {
      const SyntheticCurve curve([&](double t) { return 1.0 + drift * t; }, kNoise, seed);
      positives += assessRise(curve.curves(), guardedSettings(), kReading).call == Call::Positive;
    }
    EXPECT_EQ(positives, 0) << "drift " << drift << " per minute";
  }
}

TEST(GuardedRise, NeitherScaleNorOffsetChangesTheEvidence) {
  const SyntheticCurve plain(
      withSpike([](double t) { return 1.0 + logistic(t, 25, 1.5, 0.5); }, 12, 1, 0.2), kNoise);
  const RiseEvidence reference = assessRise(plain.curves(), guardedSettings(), kReading);
  for (auto [scale, offset] : {std::pair{1000.0, 0.0}, {1.0, 5000.0}, {0.001, -3.0}}) {
    SCOPED_TRACE(testing::Message() << "x " << scale << " + " << offset);
    SyntheticCurve changed = plain;
    for (std::size_t i = 0; i < changed.level.size(); ++i) {
      changed.level[i] = plain.level[i] * scale + offset;
      changed.slope[i] = plain.slope[i] * scale;
    }
    const RiseEvidence e = assessRise(changed.curves(), guardedSettings(), kReading);
    EXPECT_EQ(e.call, reference.call);
    EXPECT_EQ(e.crossing, reference.crossing);
    EXPECT_EQ(e.peak.index, reference.peak.index);
    EXPECT_EQ(flagCodes(e.flags), flagCodes(reference.flags));
  }
}

TEST(RunningMedian, KeepsMonotoneStretchesAndTakesOutWhatIsNarrowerThanHalfTheWindow) {
  std::vector<double> x(200);
  for (std::size_t i = 0; i < x.size(); ++i)
    x[i] = std::exp(0.02 * static_cast<double>(i)); // monotone: comes out as it went in
  std::vector<double> out(x.size());
  numeric::runningMedian(x, 8, 3, out);
  EXPECT_EQ(out, x);
  // Three samples out of a window of 17 (every third sample, eight a side): gone.
  std::vector<double> spiked(x.size(), 1.0);
  for (std::size_t i = 100; i < 109; ++i)
    spiked[i] = 50.0;
  numeric::runningMedian(spiked, 8, 3, out);
  for (std::size_t i = 0; i < out.size(); ++i)
    EXPECT_EQ(out[i], 1.0) << i;
  // The ends keep their own values: the window narrows to nothing there.
  spiked[0] = 7.0;
  numeric::runningMedian(spiked, 8, 3, out);
  EXPECT_EQ(out[0], 7.0);
}

// Taking the scan up again after a candidate gives what one scan from the start gives there.
TEST(RiseScanner, TakenUpLaterItSeesTheFiguresOfAScanFromTheStart) {
  const SyntheticCurve curve(
      [](double t) { return 1.0 + bump(t, 20, 1.0, 0.05) + logistic(t, 40, 1.5, 0.5); }, kNoise);
  const ScanRange range{50, 599, 40, 20};
  RiseScanner scanner(curve.level, curve.level, range);
  const RiseScan first = scanner.next(0);
  ASSERT_TRUE(first.found);
  const RiseScan later = scanner.next(first.candidate + 100);
  ASSERT_TRUE(later.found);
  RiseScanner fresh(curve.level, curve.level, range);
  const RiseScan direct = fresh.next(first.candidate + 100);
  EXPECT_EQ(later.candidate, direct.candidate);
  EXPECT_EQ(later.threshold, direct.threshold);
}

} // namespace
} // namespace quelt::quant
