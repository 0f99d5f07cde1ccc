/*
 * Tests the low-pass IirFilter made by designBessel, both against stored coefficients and
 * responses and by properties such as unit gain for a constant. Many tests take a designed filter
 * from bessel() and run samples through it. Its state persists between calls until reset() or
 * prime() replaces it, so runs that are compared must start from the same state. Side-by-side
 * filtering is held to the result of filtering each series alone, and the allocation counter shows
 * that filtering allocates nothing.
 */
#include "numeric/iir_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <numbers>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "test_support.h"

namespace quelt::numeric {
namespace {

// One design from the data file: a line starting with filter, then its sections in the order they
// are listed, which is also the order they are compared in.
struct GoldenDesign {
  int order = 0;
  double fs = 0, fc = 0;
  std::vector<SecondOrderSection> sections;
};

std::vector<GoldenDesign> readDesigns() {
  std::vector<GoldenDesign> designs;
  std::ifstream in(test::sourcePath("tests/data/numeric/bessel_sos.txt"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "filter") {
      GoldenDesign d;
      fields >> d.order >> d.fs >> d.fc;
      designs.push_back(d);
    } else if (kind == "section" && !designs.empty()) {
      // A section belongs to the latest filter line, so the order of lines matters. A section
      // ahead of the first filter is skipped, as are lines of other kinds.
      SecondOrderSection s;
      fields >> s.b0 >> s.b1 >> s.b2 >> s.a1 >> s.a2;
      designs.back().sections.push_back(s);
    }
  }
  return designs;
}

struct GoldenResponse {
  std::string kind;
  int order = 0;
  double fs = 0, fc = 0;
  std::vector<double> values;
};

std::vector<GoldenResponse> readResponses() {
  std::vector<GoldenResponse> responses;
  std::ifstream in(test::sourcePath("tests/data/numeric/bessel_response.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    GoldenResponse r;
    fields >> r.kind >> r.order >> r.fs >> r.fc;
    // Extraction fails at the end of the line, or at the first field that is not a number, and
    // that ends the values.
    for (double v; fields >> v;)
      r.values.push_back(v);
    responses.push_back(std::move(r));
  }
  return responses;
}

IirFilter bessel(int order, double fs, double fc) {
  auto filter = IirFilter::lowPass(order);
  EXPECT_TRUE(filter.has_value());
  EXPECT_TRUE(filter->designBessel(fs, fc, 0.0)) << order << " " << fs << " " << fc;
  return std::move(*filter);
}

TEST(NumericBesselFilter, SectionsMatchScipy) {
  const auto designs = readDesigns();
  // A data file that cannot be opened reads as no designs, and the loop below would then check
  // nothing.
  ASSERT_EQ(designs.size(), 24u);
  for (const GoldenDesign& d : designs) {
    SCOPED_TRACE("order " + std::to_string(d.order) + " fc " + std::to_string(d.fc));
    const IirFilter filter = bessel(d.order, d.fs, d.fc);
    EXPECT_EQ(filter.order(), d.order);
    ASSERT_EQ(filter.sections().size(), d.sections.size());
    for (std::size_t s = 0; s < d.sections.size(); ++s) {
      SCOPED_TRACE("section " + std::to_string(s));
      const SecondOrderSection& got = filter.sections()[s];
      const SecondOrderSection& want = d.sections[s];
      EXPECT_NEAR_REL(got.b0, want.b0, 1e-9);
      EXPECT_NEAR_REL(got.b1, want.b1, 1e-9);
      EXPECT_NEAR_REL(got.b2, want.b2, 1e-9);
      EXPECT_NEAR_REL(got.a1, want.a1, 1e-9);
      EXPECT_NEAR_REL(got.a2, want.a2, 1e-9);
    }
  }
}

TEST(NumericBesselFilter, StepAndImpulseResponsesMatchScipy) {
  const auto responses = readResponses();
  ASSERT_EQ(responses.size(), 48u);
  for (const GoldenResponse& r : responses) {
    SCOPED_TRACE(r.kind + " order " + std::to_string(r.order) + " fc " + std::to_string(r.fc));
    IirFilter filter = bessel(r.order, r.fs, r.fc);
    // The input is built in the buffer that filterInPlace overwrites: ones throughout for a step,
    // a single one at the start for an impulse.
    std::vector<double> y(r.values.size(), r.kind == "step" ? 1.0 : 0.0);
    if (r.kind == "impulse") y[0] = 1.0;
    filter.filterInPlace(y);
    // Errors are judged against the response's peak, so the tails near zero need not agree to
    // more digits than the peak carries.
    double peak = 0;
    for (const double v : r.values)
      peak = std::max(peak, std::abs(v));
    for (std::size_t i = 0; i < y.size(); ++i)
      EXPECT_TRUE(test::nearRelative(y[i], r.values[i], 1e-9, 1e-3 * peak)) << "sample " << i;
  }
}

TEST(NumericBesselFilter, OnlyOrdersOneToTwenty) {
  for (const int order : {-1, 0, 21, 100})
    EXPECT_FALSE(IirFilter::lowPass(order)) << order;
  for (int order = 1; order <= IirFilter::kMaxOrder; ++order) {
    auto filter = IirFilter::lowPass(order);
    ASSERT_TRUE(filter) << order;
    // Every order designs at the extremes of the usable cut-off range.
    EXPECT_TRUE(filter->designBessel(1.0, 1e-4, 0.0)) << order;
    // Each section covers two orders and an odd order rounds up: order 5 needs three sections.
    EXPECT_EQ(filter->sections().size(), static_cast<std::size_t>((order + 1) / 2));
    EXPECT_TRUE(filter->designBessel(1.0, 0.49, 0.0)) << order;
  }
}

TEST(NumericBesselFilter, RejectsCutOffsOutsideTheBand) {
  auto filter = IirFilter::lowPass(4);
  ASSERT_TRUE(filter);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The cut-off must lie strictly between zero and half the sampling rate: at a rate of 100 even
  // 50 is refused. NaN is refused in either place.
  for (const auto& [fs, fc] : std::vector<std::pair<double, double>>{{100.0, 0.0},
                                                                     {100.0, -1.0},
                                                                     {100.0, 50.0},
                                                                     {100.0, 70.0},
                                                                     {0.0, 1.0},
                                                                     {-100.0, 1.0},
                                                                     {100.0, nan},
                                                                     {nan, 1.0}}) {
    // A good design comes first in each round, so the failed one has to clear it. A filter without
    // a design leaves the data as it was.
    ASSERT_TRUE(filter->designBessel(100.0, 1.0, 0.0));
    EXPECT_FALSE(filter->designBessel(fs, fc, 0.0)) << fs << " " << fc;
    EXPECT_FALSE(filter->designed());
    std::vector<double> data{1.0, 2.0, 3.0};
    filter->filterInPlace(data);
    EXPECT_EQ(data, (std::vector<double>{1.0, 2.0, 3.0}));
  }
}

// A level of 100 with a slow wave and a fast one of varying phase. Nothing is random, so repeated
// calls with the same n give the same samples.
std::vector<double> noisySignal(std::size_t n) {
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i);
    x[i] = 100.0 + 20.0 * std::sin(0.01 * t) + 3.0 * std::sin(1.3 * t + 0.4 * std::cos(0.07 * t));
  }
  return x;
}

TEST(NumericBesselFilter, StateCarriesOverBetweenCallsUntilReset) {
  const auto x = noisySignal(3000);
  for (const int order : {1, 6, 20}) {
    SCOPED_TRACE(order);
    IirFilter whole = bessel(order, 2.0, 0.05);
    std::vector<double> expected(x.size());
    whole.filter(x, expected);

    IirFilter pieces = bessel(order, 2.0, 0.05);
    std::vector<double> got(x.size());
    const std::span<const double> in(x);
    const std::span<double> out(got);
    // Pieces of 700, 1 and 2299 samples must match the single run of 3000 to the last bit, so
    // state lost at a joint would show.
    pieces.filter(in.first(700), out.first(700));
    pieces.filter(in.subspan(700, 1), out.subspan(700, 1));
    pieces.filter(in.subspan(701), out.subspan(701));
    EXPECT_EQ(got, expected);

    // After a reset the record behaves as if freshly designed.
    pieces.reset();
    std::vector<double> again(x);
    pieces.filterInPlace(again);
    EXPECT_EQ(again, expected);
  }
}

// Side by side, every series gets exactly what filter() gives it alone after its lead-in, in
// groups of any size (one in place, the last one longer than the others and cut to theirs).
TEST(NumericBesselFilter, SideBySideEqualsEachSeriesAlone) {
  constexpr std::size_t kLength = 1500;
  constexpr int kLeadIn = 37;
  for (const int order : {1, 5, 20})
    for (const std::size_t count : {1u, 4u, 9u}) {
      SCOPED_TRACE(testing::Message() << "order " << order << ", " << count << " series");
      std::vector<std::vector<double>> inputs, expected, outputs;
      for (std::size_t k = 0; k < count; ++k) {
        // The last series has 1511 samples against 1500. When there is a single series, it is both
        // the longer one and the one filtered in place.
        auto x = noisySignal(kLength + (k + 1 == count ? 11 : 0));
        // Each series gets its own scale and offset, so that samples or state taken from a
        // neighbour would show: the level is 100 for the first and 100 * 2 - 40 = 160 for the
        // second.
        for (double& v : x)
          v = v * static_cast<double>(k + 1) - 40.0 * static_cast<double>(k);
        IirFilter alone = bessel(order, 2.0, 0.05);
        // The lead-in feeds the first sample 37 times and drops the results. filterSideBySide,
        // given the same kLeadIn, has to start each series from this same state.
        for (int i = 0; i < kLeadIn; ++i)
          alone.step(x[0]);
        std::vector<double> y(kLength);
        alone.filter(std::span(x).first(kLength), y);
        expected.push_back(y);
        inputs.push_back(std::move(x));
        outputs.emplace_back(kLength + 3, -1.0);
      }
      const IirFilter design = bessel(order, 2.0, 0.05);
      std::vector<IirFilter::Series> series;
      for (std::size_t k = 0; k < count; ++k)
        series.push_back({inputs[k], k == 0 ? std::span<double>(inputs[0]) : outputs[k]});
      design.filterSideBySide(series, kLeadIn);
      for (std::size_t k = 0; k < count; ++k) {
        const std::vector<double>& got = k == 0 ? inputs[0] : outputs[k];
        EXPECT_EQ(std::vector<double>(got.begin(), got.begin() + kLength), expected[k]) << k;
        // Nothing past the samples all series share is written.
        if (k > 0) {
          EXPECT_EQ(got[kLength], -1.0) << k;
        }
      }
    }
}

TEST(NumericBesselFilter, PrimedWithAConstantHoldsItFromTheFirstSample) {
  for (const int order : {1, 2, 5, 20}) {
    for (const double ratio : {1.0 / 120.0, 0.3}) {
      SCOPED_TRACE(std::to_string(order) + " " + std::to_string(ratio));
      IirFilter filter = bessel(order, 4.0, 4.0 * ratio);
      // prime sets the state that a long run of this constant would leave. From a zero state the
      // output would first have to climb towards it.
      filter.prime(1234.5);
      std::vector<double> y(500, 1234.5);
      filter.filterInPlace(y);
      for (std::size_t i = 0; i < y.size(); ++i)
        EXPECT_NEAR_REL(y[i], 1234.5, 1e-12) << i;
    }
  }
}

TEST(NumericBesselFilter, ImpulseResponseDecaysAndHasUnitArea) {
  for (const int order : {1, 8, 20}) {
    SCOPED_TRACE(order);
    // The sum of the impulse response is the gain for a constant, here one. A cut-off of 0.01
    // means 100 samples per cycle, so sample 15000 is 150 cycles in, and the response must have
    // died away by then.
    IirFilter filter = bessel(order, 1.0, 0.01);
    std::vector<double> h(20000, 0.0);
    h[0] = 1.0;
    filter.filterInPlace(h);
    double area = 0, peak = 0, tail = 0;
    for (std::size_t i = 0; i < h.size(); ++i) {
      area += h[i];
      peak = std::max(peak, std::abs(h[i]));
      if (i >= 15000) tail = std::max(tail, std::abs(h[i]));
    }
    EXPECT_NEAR(area, 1.0, 1e-9);
    EXPECT_LT(tail, 1e-12 * peak);
  }
}

// Steady-state amplitude of a unit sine at `frequency` (cycles per sample) after the filter.
double sineGain(IirFilter& filter, double frequency) {
  std::vector<double> x(20000);
  for (std::size_t i = 0; i < x.size(); ++i)
    x[i] = std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i));
  // Calls follow one another on the same filter, so the state left by the previous sine must go
  // first.
  filter.reset();
  filter.filterInPlace(x);
  // The first 15000 samples let the transient die away. The largest sample can fall short of the
  // true crest: at 0.1 there are ten samples a cycle, one of them within 18 degrees of the crest,
  // so the reading is at most 5 percent low.
  return *std::max_element(x.begin() + 15000, x.end());
}

TEST(NumericBesselFilter, PassesLowFrequenciesAndAttenuatesTheStopBand) {
  struct Case {
    int order;
    double maxStopGain; // at ten times the cut-off
  };
  for (const Case c : {Case{2, 2e-2}, Case{5, 2e-5}, Case{12, 1e-11}}) {
    SCOPED_TRACE(c.order);
    IirFilter filter = bessel(c.order, 1.0, 0.01);
    EXPECT_GT(sineGain(filter, 0.001), 0.98);
    EXPECT_LT(sineGain(filter, 0.1), c.maxStopGain);
    // Phase normalisation puts the cut-off below the -3 dB point of a Butterworth with the same
    // asymptotes, but still well inside the transition band.
    const double atCutOff = sineGain(filter, 0.01);
    EXPECT_GT(atCutOff, 0.1);
    EXPECT_LT(atCutOff, std::sqrt(0.5));
  }
}

TEST(NumericBesselFilter, FilteringAllocatesNothing) {
  // Order 20 is the highest allowed. The design and the buffers come before the count is read, so
  // the test covers only filtering, reset() and prime().
  IirFilter filter = bessel(20, 1.0, 0.01);
  auto x = noisySignal(4096);
  std::vector<double> y(x.size());
  const std::size_t before = test::allocationCount();
  filter.filter(x, y);
  filter.filterInPlace(x);
  filter.reset();
  filter.prime(3.0);
  filter.filterInPlace(x);
  EXPECT_EQ(test::allocationCount(), before);
}

} // namespace
} // namespace quelt::numeric
