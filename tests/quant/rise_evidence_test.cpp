/*
 * Checks what assessRise concludes from one channel's curve: the call, the flags, the threshold
 * with its crossing, and the steepest point. The tests build a SyntheticCurve from a noise-free
 * shape, pass it on with riseSettings, and compare the returned evidence with what the shape
 * implies. Where chance could tip the call, the same shape is tried with several noise seeds. The
 * last argument of assessRise is the spacing of the readings in minutes, normally the curve's own
 * step of 0.1.
 */
#include "quant/rise_evidence.h"
#include "quant/rise_scan.h"
#include "rise_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace quelt::quant {
namespace {

using test::logistic;
using test::riseSettings;
using test::SyntheticCurve;

// Standard deviation of the noise around a baseline near 1. The shapes below are sized against it:
// the weak rise of 0.016 is 16 times the noise, the sigmoid's 0.5 is 500 times.
constexpr double kNoise = 1e-3;

// A narrow bump is far steeper than a tall slow rise. With height 0.2 and width 0.2 it climbs at
// up to about 0.61 per minute, while a logistic of height 0.3 and width 2 reaches only 0.3 / (4 *
// 2) = 0.0375. A search for the steepest slope alone would therefore stop at the bump.
double bump(double t, double centre, double width, double height) {
  const double u = (t - centre) / width;
  return height * std::exp(-0.5 * u * u);
}

double timeOf(int sample) {
  return sample * SyntheticCurve::kStepMinutes;
}

// Listed flags must be present, though others may come with them; an empty list demands that no
// flag is set at all.
struct ShapeCase {
  const char* name;
  std::function<double(double)> shape;
  Call call;
  std::vector<Flag> flags;
  // Positive only: where the peak methods' TTP must lie, minutes.
  double steepestFrom = 0, steepestTo = 0;
};

// A logistic is steepest at its centre, so the sigmoid centred on 25 must peak between 24.5 and
// 25.5. The one centred on 3 is already past its steepest point when the window opens at 5, so its
// peak is expected in the window's first minute.
std::vector<ShapeCase> shapeCases() {
  return {
      {"flat baseline", [](double) { return 1.0; }, Call::Negative, {}},
      {"steady drift", [](double t) { return 1.0 + 0.002 * t; }, Call::Negative, {}},
      {"settling baseline", [](double t) { return 1.0 + 0.05 * std::exp(-t / 4); },
       Call::Negative, {}},
      {"slow wander", [](double t) { return 1.0 + 0.003 * std::sin(t / 3); }, Call::Negative, {}},
      {"step that falls back", [](double t) { return 1.0 + (t >= 20 && t < 21 ? 0.3 : 0.0); },
       Call::Negative, {}},
      {"sigmoid", [](double t) { return 1.0 + logistic(t, 25, 1.5, 0.5); }, Call::Positive, {},
       24.5, 25.5},
      {"spike before a flatter rise",
       [](double t) { return 1.0 + bump(t, 15, 0.2, 0.2) + logistic(t, 35, 2, 0.3); },
       Call::Positive, {}, 34, 36},
      {"drift and a rise", [](double t) { return 1.0 + 0.003 * t + logistic(t, 35, 2, 0.3); },
       Call::Positive, {}, 34, 36},
      {"step that stays", [](double t) { return 1.0 + (t >= 30 ? 0.3 : 0.0); }, Call::Positive,
       {}, 29.5, 30.5},
      {"rise still speeding up at the end",
       [](double t) { return 1.0 + 0.001 * std::exp((t - 40) / 3); }, Call::Positive,
       {Flag::RiseUnfinished}, 55, 60},
      {"rise begun before Norm Time", [](double t) { return 1.0 + logistic(t, 3, 1.5, 0.5); },
       Call::Positive, {Flag::TtpAtWindowStart}, 5, 6},
      // Noise wiggles of the derivative can match half the weak rise's slope: the TTP moves.
      {"weak rise", [](double t) { return 1.0 + logistic(t, 30, 2, 0.016); }, Call::Positive,
       {Flag::WeakRise}, 20, 34},
      {"rise in the last moments",
       [](double t) { return 1.0 + 0.002 * std::exp((t - 58.5) / 0.5); }, Call::Negative,
       {Flag::LateRise}},
  };
}

TEST(RiseEvidence, CallsTheCurveFromItsOwnNoiseAndShape) {
  for (const ShapeCase& c : shapeCases()) {
    for (unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(testing::Message() << c.name << ", noise seed " << seed);
      const SyntheticCurve curve(c.shape, kNoise, seed);
      const RiseEvidence e = assessRise(curve.curves(), riseSettings(), 0.1);
      EXPECT_EQ(e.call, c.call);
      for (Flag flag : c.flags)
        EXPECT_TRUE(e.flags.has(flag)) << flagCode(flag);
      if (c.flags.empty()) {
        EXPECT_TRUE(e.flags.empty()) << flagCodes(e.flags);
      }
      if (c.call == Call::Positive) {
        // The call and the signal-to-noise ratio must agree: kThresholdSpreads divides positive
        // from negative, and the else branch checks the other side.
        EXPECT_GE(e.snr, kThresholdSpreads);
        EXPECT_LE(e.foot, e.crossing);
        // The peak is reported as a sample number, so it is converted to minutes first: sample 250
        // is 25.0.
        EXPECT_GE(timeOf(e.peak.index), c.steepestFrom);
        EXPECT_LE(timeOf(e.peak.index), c.steepestTo);
      } else {
        EXPECT_LT(e.snr, kThresholdSpreads);
      }
    }
  }
}

// Drifting about one noise standard deviation per noise correlation time is the hardest case:
// a short baseline can look flat. Neither the drift nor pure noise may pass for a rise.
TEST(RiseEvidence, NoiseAndSteadyDriftAreNegativeOverManyRealisations) {
  // A drift of 0.001 per minute equals kNoise over the one-minute smoothing, the hard case
  // described above; the other values lie on both sides of it.
  for (double drift : {0.0, 0.0005, 0.001, 0.002}) {
    int positives = 0;
    for (unsigned seed = 1; seed <= 100; ++seed) {
      const SyntheticCurve curve([&](double t) { return 1.0 + drift * t; }, kNoise, seed);
      positives += assessRise(curve.curves(), riseSettings(), 0.1).call == Call::Positive;
    }
    EXPECT_EQ(positives, 0) << "drift " << drift << " per minute";
  }
}

TEST(RiseEvidence, TheThresholdSitsTenSpreadsAboveTheBaselineAndTheCurveStaysAboveIt) {
  const SyntheticCurve curve([](double t) { return 1.0 + logistic(t, 25, 1.5, 0.5); }, kNoise);
  const RiseEvidence e = assessRise(curve.curves(), riseSettings(), 0.1);
  ASSERT_EQ(e.call, Call::Positive);
  EXPECT_NEAR(e.baseline, 1.0, 3 * kNoise);
  EXPECT_NEAR(e.spread, kNoise, 0.5 * kNoise);
  // The name's ten spreads are a lower bound here: the threshold may sit higher, but not lower.
  EXPECT_GE(e.threshold, e.baseline + kThresholdSpreads * e.spread);
  // With a width of 20 this covers 21 samples, the crossing included. The check after the loop
  // shows that the crossing is where the curve first leaves the threshold, not a later point of
  // the same stretch.
  for (int i = e.crossing; i <= e.crossing + riseSettings().width; ++i)
    EXPECT_GT(curve.level[static_cast<std::size_t>(i)], e.threshold);
  EXPECT_LE(curve.level[static_cast<std::size_t>(e.crossing - 1)], e.threshold);
  // The steepest point is a fitted derivative peak, and the peak threshold half its height.
  EXPECT_TRUE(e.peak.fitted);
  EXPECT_NEAR(e.peak.threshold, e.peak.height / 2, 0.05 * e.peak.height);
}

TEST(RiseEvidence, NeitherScaleNorOffsetOfTheFluorescenceChangesTheCall) {
  const auto shape = [](double t) { return 1.0 + logistic(t, 25, 1.5, 0.5); };
  const SyntheticCurve plain(shape, kNoise);
  const RiseEvidence reference = assessRise(plain.curves(), riseSettings(), 0.1);
  // The last pair moves the baseline of 1 to 0.001 - 3 = -2.999, so the call may not rely on
  // positive levels.
  for (auto [scale, offset] : {std::pair{1000.0, 0.0}, {1.0, 5000.0}, {0.001, -3.0}}) {
    SCOPED_TRACE(testing::Message() << "x " << scale << " + " << offset);
    SyntheticCurve changed = plain;
    for (std::size_t i = 0; i < changed.level.size(); ++i) {
      changed.level[i] = plain.level[i] * scale + offset;
      // An offset cancels out of a difference, so only the scale reaches the slope.
      changed.slope[i] = plain.slope[i] * scale;
    }
    const RiseEvidence e = assessRise(changed.curves(), riseSettings(), 0.1);
    EXPECT_EQ(e.call, reference.call);
    EXPECT_EQ(e.crossing, reference.crossing);
    EXPECT_EQ(e.peak.index, reference.peak.index);
    // Scaling and shifting round differently, so the ratio is compared with a relative tolerance,
    // while the sample numbers must match exactly.
    EXPECT_NEAR(e.snr, reference.snr, 1e-6 * reference.snr);
  }
}

TEST(RiseEvidence, ACurveThatCannotBeSearchedIsInvalidAndSaysWhy) {
  const SyntheticCurve sigmoid([](double t) { return 1.0 + logistic(t, 25, 1.5, 0.5); }, kNoise);
  SyntheticCurve holed = sigmoid;
  // Sample 300 lies at 30 minutes, well inside the window of 5 to 60. Only the level is broken;
  // the slope stays finite.
  holed.level[300] = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    // Held by reference, so both curves must outlive the table of cases.
    const SyntheticCurve& curve;
    double normTime, posTime;
    Flag flag;
  };
  // The samples end at 59.9 minutes, so a Norm Time of 70 leaves nothing to search, while 5 to 8
  // leaves only three minutes of curve.
  const Case cases[] = {
      {"run ends before Norm Time", sigmoid, 70, 120, Flag::TimeScaleSuspect},
      {"window of three minutes", sigmoid, 5, 8, Flag::WindowTooShort},
      {"a sample that is not a number", holed, 5, 60, Flag::UndefinedCurve},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchSettings s = riseSettings();
    s.normTime = c.normTime;
    s.posTime = c.posTime;
    const RiseEvidence e = assessRise(c.curve.curves(), s, 0.1);
    EXPECT_EQ(e.call, Call::Invalid);
    EXPECT_TRUE(e.flags.has(c.flag)) << flagCodes(e.flags);
    // An invalid curve has no ratio to report, and NaN cannot be mistaken for a measured one.
    EXPECT_TRUE(std::isnan(e.snr));
  }
}

TEST(RiseEvidence, ReadingsFurtherApartThanOnePeakFitSuggestAWrongTimeScale) {
  const SyntheticCurve curve([](double t) { return 1.0 + logistic(t, 25, 1.5, 0.5); }, kNoise);
  // One peak fit spans 20 samples of 0.1 minute.
  EXPECT_FALSE(assessRise(curve.curves(), riseSettings(), 2.0).flags.has(Flag::TimeScaleSuspect));
  // The fit spans 20 * 0.1 = 2 minutes: a spacing of exactly 2.0 still passes, 2.5 is flagged.
  const RiseEvidence sparse = assessRise(curve.curves(), riseSettings(), 2.5);
  EXPECT_TRUE(sparse.flags.has(Flag::TimeScaleSuspect));
  EXPECT_EQ(sparse.call, Call::Positive); // a flag, not a verdict
}

} // namespace
} // namespace quelt::quant
