/*
 * Checks the SSE, R squared and RMSE that goodnessOfFit returns for measured and fitted values,
 * optional weights and a number of coefficients, on small data with sums worked by hand. It also
 * covers data where R squared goes negative or has no value.
 */
#include "numeric/fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "test_support.h"

namespace quelt::numeric {
namespace {

double logModel(double x, const double* c, int /*count*/) {
  return c[0] * std::log(x) + c[1];
}

TEST(NumericGoodnessOfFit, WeightedSumsOnAWorkedExample) {
  const std::vector<double> measured{1, 2, 3, 4}, fitted{1, 2, 3, 5}, weights{1, 1, 1, 2};
  // SSE = 2 * 1; weighted mean 14 / 5; SST = 1.8^2 + 0.8^2 + 0.2^2 + 2 * 1.2^2 = 6.8.
  GoodnessOfFit g = goodnessOfFit(measured, fitted, weights, 2);
  EXPECT_NEAR_REL(g.sse, 2.0, 1e-15);
  EXPECT_NEAR_REL(g.rSquared, 1.0 - 2.0 / 6.8, 1e-14);
  EXPECT_NEAR_REL(g.rmse, 1.0, 1e-15);
  // More coefficients than points: the RMSE divides by the number of points instead.
  g = goodnessOfFit(measured, fitted, weights, 5);
  EXPECT_NEAR_REL(g.rmse, std::sqrt(0.5), 1e-15);
  // No weights means unit weights.
  g = goodnessOfFit(measured, fitted, {}, 0);
  EXPECT_NEAR_REL(g.sse, 1.0, 1e-15);
  // With unit weights the mean is 2.5 and SST = 2.25 + 0.25 + 0.25 + 2.25 = 5.
  EXPECT_NEAR_REL(g.rSquared, 1.0 - 1.0 / 5.0, 1e-14);
}

TEST(NumericGoodnessOfFit, PoorCoefficientsGiveANegativeRSquared) {
  const std::vector<double> x{10.0, 100.0, 1000.0, 1e4, 1e5};
  std::vector<double> measured, typed;
  const double poor[] = {-1.0, 30.0}; // the data follow gain -3.3, offset 38
  for (const double v : x) {
    measured.push_back(-3.3 * std::log(v) + 38.0);
    typed.push_back(logModel(v, poor, 2));
  }
  // The squared errors sum to about 592 against a spread of about 577 around the mean, so R
  // squared is just below zero, about -0.02.
  EXPECT_LT(goodnessOfFit(measured, typed, {}, 2).rSquared, 0.0);
}

TEST(NumericGoodnessOfFit, NoSpreadGivesAnUndefinedRSquared) {
  const std::vector<double> flat{5.0, 5.0, 5.0}, fitted{5.0, 5.5, 4.0};
  GoodnessOfFit g = goodnessOfFit(flat, fitted, {}, 2);
  EXPECT_TRUE(std::isnan(g.rSquared));
  EXPECT_NEAR_REL(g.sse, 1.25, 1e-15);
  // Zero weights leave no weighted mean to measure the spread from.
  g = goodnessOfFit(flat, flat, std::vector<double>{0.0, 0.0, 0.0}, 2);
  EXPECT_TRUE(std::isnan(g.rSquared));
  g = goodnessOfFit({}, {}, {}, 2);
  EXPECT_TRUE(std::isnan(g.rSquared));
  EXPECT_TRUE(std::isnan(g.rmse));
}

} // namespace
} // namespace quelt::numeric
