#include "numeric/iir_filter.h"
#include "panel/colors.h"
#include "pipeline/filter_timing.h"
#include "stage_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace quelt::pipeline::test {
namespace {

using session::filteredData;
using session::QUELTdata;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FilterTiming, PrimingAndDelayNeverWrap) {
  struct Case {
    double window, interval;
    int order, priming, delay;
  };
  const Case cases[] = {
      {60, 0.5, 5, 250, 75},          // the worked example
      {60, 0.5, 0, 100, 0},           // no filtering: no delay
      {2.5, 0.5, 1, 101, 0},          // 1.25 priming samples and 0.625 delay samples truncate
      {1000, 0.05, 13, 32000, 32500}, // 65,100 priming samples would wrap: capped instead
      {3000, 0.01, 20, 32000, 65535}, // a delay of 750,000 samples: capped at the field maximum
      {kNaN, 0.5, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window << " s at " << c.interval << " s, N " << c.order);
    EXPECT_EQ(primingLength(c.window, c.interval, c.order), c.priming);
    EXPECT_EQ(filterDelaySamples(c.window, c.interval, c.order), c.delay);
  }
}

class FilterStageTest : public StageTest {
protected:
  static constexpr int kN = 400;
  // A wandering curve on every series, different per series.
  static double curve(int k, int i) {
    return 1000.0 * (k + 1) + 50.0 * std::sin(i / 17.0 + k) + 0.5 * i;
  }
  void load(unsigned present = kAllSeries) { loadRun(kN, 0.5, present, curve); }
};

TEST_F(FilterStageTest, PrimedBesselFilterOfEveryPresentSeries) {
  load(0b01010011); // A, B, temperatures of A and NA
  set(MP::DelayCompensation, 0);
  press(MP::Filter);

  // Reference: reset, 250 copies of the first sample, then the series with the state carried.
  auto filter = numeric::IirFilter::lowPass(5);
  ASSERT_TRUE(filter);
  ASSERT_TRUE(filter->designBessel(2.0, 1.0 / 60, 5.0 / 60));
  for (int k = 0; k < data::kSeries; ++k) {
    SCOPED_TRACE(k);
    const auto got = filteredData.series(k);
    if (!session::hasData[static_cast<std::size_t>(k)]) {
      EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](double v) { return v == 0.0; }));
      continue;
    }
    filter->reset();
    std::vector<double> prime(250, QUELTdata.at(k + 1, 0));
    filter->filterInPlace(prime);
    std::vector<double> expected(QUELTdata.series(k).begin(), QUELTdata.series(k).begin() + kN);
    filter->filterInPlace(expected);
    for (int i = 0; i < kN; ++i)
      ASSERT_EQ(filteredData.at(k + 1, i), expected[i]) << i;
  }
  for (int i = 0; i < kN; ++i)
    ASSERT_EQ(filteredData.at(0, i), QUELTdata.at(0, i));
  EXPECT_EQ(filteredData.count, kN);
  EXPECT_EQ(filteredData.valid, 1);
  EXPECT_EQ(intValue(MP::FilterDelay), 75);
  EXPECT_EQ(buttonColor(MP::Filter), panel::Color::Green);
  EXPECT_EQ(buttonColor(MP::Crop), panel::Color::Yellow);
}

TEST_F(FilterStageTest, AllSeriesAndTwinRowsMatchAPlainCascadeBitForBit) {
  // Eight series, so the filter runs more than one group of them side by side; the two pairs of
  // temperature rows are the same column, and one series holds a NaN. Order 20 primes with 700
  // samples, more than one piece of the priming run.
  loadRun(kN, 0.5, kAllSeries, [](int k, int i) {
    if (k >= 4) return 37.0 + 0.01 * (k / 6) + 0.3 * std::sin(i / 40.0);
    if (k == 2 && i == 123) return kNaN;
    return curve(k, i);
  });
  set(MP::DelayCompensation, 0);
  for (const int order : {5, 20}) {
    SCOPED_TRACE(order);
    set(MP::FilterOrder, order);
    press(MP::Filter);
    auto filter = numeric::IirFilter::lowPass(order);
    ASSERT_TRUE(filter);
    ASSERT_TRUE(filter->designBessel(2.0, 1.0 / 60, 5.0 / 60));
    const auto& sos = filter->sections();
    const int priming = primingLength(60, 0.5, order);
    for (int k = 0; k < data::kSeries; ++k) {
      SCOPED_TRACE(k);
      // Reference: the cascade sample by sample from rest, through the priming run and the series.
      std::vector<std::array<double, 2>> z(sos.size(), {0.0, 0.0});
      auto step = [&](double x) {
        for (std::size_t s = 0; s < sos.size(); ++s) {
          const numeric::SecondOrderSection& c = sos[s];
          const double y = c.b0 * x + z[s][0];
          z[s][0] = c.b1 * x - c.a1 * y + z[s][1];
          z[s][1] = c.b2 * x - c.a2 * y;
          x = y;
        }
        return x;
      };
      for (int i = 0; i < priming; ++i)
        step(QUELTdata.at(k + 1, 0));
      for (int i = 0; i < kN; ++i) {
        const double want = step(QUELTdata.at(k + 1, i));
        const double got = filteredData.at(k + 1, i);
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << i << ": " << got << " " << want;
      }
    }
  }
}

TEST_F(FilterStageTest, OrderZeroCopiesTheRun) {
  load();
  set(MP::FilterOrder, 0);
  set(MP::FilterDelay, 33);
  press(MP::Filter);
  EXPECT_EQ(intValue(MP::FilterDelay), 0);
  EXPECT_EQ(filteredData.count, kN);
  for (int r = 0; r < data::kRows; ++r)
    for (int i = 0; i < kN; ++i)
      ASSERT_EQ(filteredData.at(r, i), QUELTdata.at(r, i));
}

TEST_F(FilterStageTest, ConstantSeriesStaysConstantFromTheFirstSample) {
  loadRun(kN, 0.5, kAllSeries, [](int k, int) { return 250000.0 + 1000 * k; });
  set(MP::DelayCompensation, 0);
  // The priming run (130 samples for order 1, about 7 time constants; 250 for order 5; 700 for
  // order 20) brings every order within 0.2 % of the level before the first sample.
  for (int order : {1, 5, 20}) {
    SCOPED_TRACE(order);
    set(MP::FilterOrder, order);
    press(MP::Filter);
    for (int k = 0; k < data::kSeries; ++k)
      for (int i = 0; i < kN; ++i)
        ASSERT_TRUE(quelt::test::nearRelative(filteredData.at(k + 1, i), 250000.0 + 1000 * k, 2e-3))
            << "series " << k << " sample " << i;
  }
}

TEST_F(FilterStageTest, TypedDelaySurvivesAndShiftsTheSeries) {
  load(0b00010001); // A and its temperature
  set(MP::FilterOrder, 0);
  set(MP::DelayCompensation, 1);
  press(MP::Filter);
  ASSERT_EQ(intValue(MP::FilterDelay), 0);

  EXPECT_EQ(commit(MP::FilterDelay, 10), 0);
  EXPECT_EQ(intValue(MP::FilterDelay), 10);
  EXPECT_EQ(filteredData.count, kN - 10);
  for (int i = 0; i < kN - 10; ++i) {
    ASSERT_EQ(filteredData.at(1, i), QUELTdata.at(1, i + 10));
    ASSERT_EQ(filteredData.at(5, i), QUELTdata.at(5, i + 10));
    ASSERT_EQ(filteredData.at(0, i), QUELTdata.at(0, i)); // the time row does not move
  }
  for (int i = kN - 10; i < kN; ++i)
    for (int r : {0, 1, 5})
      ASSERT_EQ(filteredData.at(r, i), 0.0) << r << " " << i;
  // The cropping table may reach to the new end only, from sample 1.
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(panel::tableCell(panel::mainpanel, MP::CroppingTable, 1, row).maximum, kN - 10);
    EXPECT_EQ(panel::tableCell(panel::mainpanel, MP::CroppingTable, 2, row).maximum, kN - 10);
    EXPECT_EQ(cell(MP::CroppingTable, 1, row), 1);
  }

  // Any other trigger writes the computed delay again.
  press(MP::Filter);
  EXPECT_EQ(intValue(MP::FilterDelay), 0);
  EXPECT_EQ(filteredData.count, kN);
}

TEST_F(FilterStageTest, CompensationUsesTheComputedDelay) {
  load();
  set(MP::FilterOrder, 5);
  set(MP::DelayCompensation, 0);
  press(MP::Filter);
  const std::vector<double> unshifted(filteredData.series(0).begin(),
                                      filteredData.series(0).begin() + kN);
  ASSERT_EQ(intValue(MP::FilterDelay), 75);
  EXPECT_EQ(filteredData.count, kN);

  set(MP::DelayCompensation, 1);
  press(MP::Filter);
  EXPECT_EQ(filteredData.count, kN - 75);
  for (int i = 0; i < kN - 75; ++i)
    ASSERT_EQ(filteredData.at(1, i), unshifted[i + 75]);
  // Repeating rebuilds from the loaded run: no second shift.
  press(MP::Filter);
  EXPECT_EQ(filteredData.count, kN - 75);
  EXPECT_EQ(filteredData.at(1, 0), unshifted[75]);
}

TEST_F(FilterStageTest, DelayBeyondTheDataLeavesNoSamples) {
  loadRun(50, 0.5, 0b00010001, curve);
  set(MP::DelayCompensation, 1);
  set(MP::FilterOrder, 0);
  press(MP::Filter);
  commit(MP::FilterDelay, 80);
  EXPECT_EQ(filteredData.count, 0);
  for (int r : {0, 1, 5})
    for (int i = 0; i < 60; ++i)
      ASSERT_EQ(filteredData.at(r, i), 0.0);
  EXPECT_EQ(cell(MP::CroppingTable, 1, 1), 0); // nothing left to crop from
  // Cropping nothing gives an empty channel rather than reading before the rows.
  press(MP::Crop);
  EXPECT_EQ(session::croppedData.count, 0);
  EXPECT_EQ(session::croppedData.valid, 1);

  // After a load the field's maximum is n - 1, so a longer computed delay shows as n - 1.
  panel::setMaximum(panel::mainpanel, MP::FilterDelay, 49);
  set(MP::FilterOrder, 5);
  press(MP::Filter);
  EXPECT_EQ(intValue(MP::FilterDelay), 49);
  EXPECT_EQ(filteredData.count, 1);
}

} // namespace
} // namespace quelt::pipeline::test
