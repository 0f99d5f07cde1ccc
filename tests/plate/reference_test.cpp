// The standard curve, the interval of a mean of replicates and the detection limit against
// values computed independently with SciPy (tests/data/plate/make_plate_reference.py).

#include "plate/detection_limit.h"
#include "plate_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace quelt::plate::test {
namespace {

// An estimate expected for a mean TTP of so many replicates. No interval means that the reference
// calls it unbounded.
struct Query {
  double meanTtp = 0;
  int replicates = 0;
  double estimate = 0;
  std::optional<Range> interval;
};

// The points go in; the numbers after them are what the fit must return.
struct CurveCase {
  std::string name;
  std::vector<std::pair<double, double>> points; // quantity, TTP
  double slope = 0, intercept = 0, sd = 0, t = 0, r2 = 0, efficiency = 0;
  std::vector<Query> queries;
};

// Either the logistic fit or the one-hit scale is set, and that also tells which rule the limit
// must use.
struct LodCase {
  std::string name;
  std::vector<DetectionCount> levels;
  std::optional<LogisticFit> logistic;
  std::optional<double> oneHit;
  double lod = 0;
};

struct Reference {
  std::vector<CurveCase> curves;
  std::vector<LodCase> lods;
};

// Each line starts with a keyword. "case" and "lodcase" open a new record, and the other keywords
// fill the latest one through back(), so a file must open a record before giving its values. If
// the file cannot be read the result is empty, which the size checks in the tests catch.
Reference readReference() {
  std::ifstream in(quelt::test::sourcePath("tests/data/plate/plate_reference.txt"));
  Reference ref;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    std::string rest;
    if (kind == "case") {
      // Takes the rest of the line, since a case name may contain spaces.
      std::getline(fields >> std::ws, rest);
      ref.curves.push_back({rest, {}, 0, 0, 0, 0, 0, 0, {}});
    } else if (kind == "lodcase") {
      std::getline(fields >> std::ws, rest);
      ref.lods.push_back({rest, {}, {}, {}, 0});
    } else if (kind == "point") {
      double q = 0, ttp = 0;
      fields >> q >> ttp;
      ref.curves.back().points.emplace_back(q, ttp);
    } else if (kind == "line") {
      fields >> ref.curves.back().slope >> ref.curves.back().intercept;
    } else if (kind == "sd") {
      fields >> ref.curves.back().sd;
    } else if (kind == "t") {
      fields >> ref.curves.back().t;
    } else if (kind == "r2") {
      fields >> ref.curves.back().r2;
    } else if (kind == "efficiency") {
      fields >> ref.curves.back().efficiency;
    } else if (kind == "query") {
      Query q;
      std::string low;
      // The lower bound is read as text because the word "unbounded" may stand in its place; only
      // a number is followed by an upper bound.
      fields >> q.meanTtp >> q.replicates >> q.estimate >> low;
      if (low != "unbounded") {
        double high = 0;
        fields >> high;
        q.interval = Range{std::stod(low), high};
      }
      ref.curves.back().queries.push_back(q);
    } else if (kind == "level") {
      DetectionCount level;
      fields >> level.quantity >> level.wells >> level.detected;
      ref.lods.back().levels.push_back(level);
    } else if (kind == "logistic") {
      LogisticFit fit;
      fields >> fit.intercept >> fit.slope;
      ref.lods.back().logistic = fit;
    } else if (kind == "onehit") {
      double q0 = 0;
      fields >> q0;
      ref.lods.back().oneHit = q0;
    } else if (kind == "lod") {
      fields >> ref.lods.back().lod;
    }
  }
  return ref;
}

// Runs the points through the whole summary instead of calling the fit directly, so grouping into
// levels is tested too.
StandardCurve curveOf(const CurveCase& c) {
  std::vector<WellResult> wells;
  for (const auto& [quantity, ttp] : c.points)
    wells.push_back(standard("A" + std::to_string(wells.size() + 1), quantity, ttp));
  PlateSummary summary = summarize(wells);
  // ASSERT_EQ cannot be used in a function that returns a value, so the next line must itself
  // avoid front() on an empty list.
  EXPECT_EQ(summary.curves.size(), 1u);
  return summary.curves.empty() ? StandardCurve{} : summary.curves.front();
}

TEST(PlateReference, StandardCurvesAndIntervalsOfMeansMatchScipy) {
  const Reference ref = readReference();
  ASSERT_EQ(ref.curves.size(), 4u);
  for (const CurveCase& c : ref.curves) {
    SCOPED_TRACE(c.name);
    const StandardCurve curve = curveOf(c);
    ASSERT_TRUE(curve.line);
    // No point may be left out of the fit, or the comparison with SciPy would be between different
    // data.
    EXPECT_EQ(curve.line->n, c.points.size());
    EXPECT_NEAR_REL(curve.line->slope, c.slope, 1e-12);
    EXPECT_NEAR_REL(curve.line->intercept, c.intercept, 1e-12);
    // The deviation is built from small differences between TTPs and line, which lose digits,
    // hence a wider tolerance than for slope and intercept.
    EXPECT_NEAR_REL(curve.line->residualSd, c.sd, 1e-9);
    EXPECT_NEAR_REL(curve.line->tQuantile, c.t, 1e-9);
    EXPECT_NEAR_REL(curve.line->rSquared, c.r2, 1e-12);
    EXPECT_NEAR_REL(*efficiencyOf(curve), c.efficiency, 1e-12);
    for (const Query& q : c.queries) {
      SCOPED_TRACE(testing::Message() << "mean TTP " << q.meanTtp << ", k " << q.replicates);
      const std::optional<Estimate> estimate = estimateQuantity(curve, q.meanTtp, q.replicates);
      ASSERT_TRUE(estimate);
      EXPECT_NEAR_REL(estimate->value, q.estimate, 1e-12);
      // Both sides must agree on whether an interval exists before its ends are read.
      ASSERT_EQ(estimate->interval.has_value(), q.interval.has_value());
      if (!q.interval) continue;
      EXPECT_NEAR_REL(estimate->interval->low, q.interval->low, 1e-9);
      EXPECT_NEAR_REL(estimate->interval->high, q.interval->high, 1e-9);
      // The band a plot draws meets one well's TTP exactly at the ends of its interval.
      if (q.replicates != 1) continue;
      // The band holds for a single well, so means of several replicates, with their narrower
      // intervals, are skipped above.
      for (const double end : {estimate->interval->low, estimate->interval->high}) {
        // The band is a function of log10 quantity. On a falling line its lower edge meets the TTP
        // at the low end of the interval and its upper edge at the high end, so the nearer edge is
        // taken.
        const Range band = predictionBand(*curve.line, std::log10(end));
        EXPECT_NEAR(std::min(std::abs(band.low - q.meanTtp), std::abs(band.high - q.meanTtp)), 0,
                    1e-9);
      }
    }
  }
}

TEST(PlateReference, DetectionLimitsMatchScipy) {
  const Reference ref = readReference();
  ASSERT_EQ(ref.lods.size(), 4u);
  for (const LodCase& c : ref.lods) {
    SCOPED_TRACE(c.name);
    // Called with bare detection counts, without wells or a curve, so this test depends on the
    // limit alone.
    const DetectionLimit limit = detectionLimit(c.levels);
    ASSERT_TRUE(limit.quantity);
    // SciPy finds a maximum to about the square root of the machine precision.
    EXPECT_NEAR_REL(*limit.quantity, c.lod, 1e-6);
    // The kind of reference value decides which rule must have been chosen, so a right number
    // reached by the wrong rule still fails.
    if (c.logistic) {
      EXPECT_EQ(limit.rule, LodRule::Logistic);
      ASSERT_TRUE(limit.logistic);
      EXPECT_NEAR_REL(limit.logistic->intercept, c.logistic->intercept, 1e-6);
      EXPECT_NEAR_REL(limit.logistic->slope, c.logistic->slope, 1e-6);
    } else {
      // Without a logistic reference the case must carry a one-hit scale, which is dereferenced
      // below.
      EXPECT_EQ(limit.rule, LodRule::OneHit);
      ASSERT_TRUE(limit.oneHitScale);
      EXPECT_NEAR_REL(*limit.oneHitScale, *c.oneHit, 1e-7);
    }
  }
}

} // namespace
} // namespace quelt::plate::test
