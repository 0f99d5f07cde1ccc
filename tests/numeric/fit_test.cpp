#include "numeric/fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "test_support.h"

namespace quelt::numeric {
namespace {

double logModel(double x, const double* c, int /*count*/) {
  return c[0] * std::log(x) + c[1];
}

double decayModel(double x, const double* c, int /*count*/) {
  return c[0] * std::exp(-c[1] * x);
}

// Ordinary least-squares line y = gain ln(x) + offset, in closed form.
std::pair<double, double> olsLogLine(const std::vector<double>& x, const std::vector<double>& y) {
  double mu = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    mu += std::log(x[i]);
    my += y[i];
  }
  mu /= static_cast<double>(x.size());
  my /= static_cast<double>(x.size());
  double suu = 0, suy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    suu += (std::log(x[i]) - mu) * (std::log(x[i]) - mu);
    suy += (std::log(x[i]) - mu) * (y[i] - my);
  }
  const double gain = suy / suu;
  return {gain, my - gain * mu};
}

TEST(NumericNonlinearFit, ThreePointsOnALogCurveGiveItsGainAndOffset) {
  const std::vector<double> x{10.0, 1000.0, 1e6};
  std::vector<double> y;
  for (const double v : x)
    y.push_back(-3.3 * std::log(v) + 38.0);
  const std::vector<double> start{-0.001, 0.0};
  const FitResult fit = nonlinearFit(x, y, logModel, start, 100);
  ASSERT_EQ(fit.coefficients.size(), 2u);
  EXPECT_NEAR_REL(fit.coefficients[0], -3.3, 1e-9);
  EXPECT_NEAR_REL(fit.coefficients[1], 38.0, 1e-9);
  EXPECT_LT(fit.meanSquaredError, 1e-20);
  const GoodnessOfFit g = goodnessOfFit(y, fit.fitted, {}, 2);
  EXPECT_NEAR(g.rSquared, 1.0, 1e-14);
  EXPECT_NEAR(g.sse, 0.0, 1e-20);
}

TEST(NumericNonlinearFit, NoisyPointsGiveTheLeastSquaresLineFromAPoorStart) {
  std::mt19937 random(11);
  struct Case {
    double gain, offset, noise;
  };
  for (const Case c : {Case{-1.45, 32.0, 0.3}, Case{2.0e4, -5.0e3, 900.0}, Case{0.02, 0.5, 0.5}}) {
    SCOPED_TRACE(c.gain);
    std::normal_distribution<double> noise(0.0, c.noise);
    std::vector<double> x, y;
    for (int decade = 1; decade <= 7; ++decade)
      for (int replicate = 0; replicate < 3; ++replicate) {
        x.push_back(std::pow(10.0, decade));
        y.push_back(c.gain * std::log(x.back()) + c.offset + noise(random));
      }
    const std::vector<double> start{-0.001, 0.0};
    const FitResult fit = nonlinearFit(x, y, logModel, start, 100);
    const auto [gain, offset] = olsLogLine(x, y);
    EXPECT_NEAR_REL(fit.coefficients[0], gain, 1e-9);
    EXPECT_NEAR_REL(fit.coefficients[1], offset, 1e-9);
    double sse = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      EXPECT_EQ(fit.fitted[i], logModel(x[i], fit.coefficients.data(), 2));
      sse += (y[i] - fit.fitted[i]) * (y[i] - fit.fitted[i]);
    }
    EXPECT_NEAR_REL(fit.meanSquaredError, sse / static_cast<double>(x.size()), 1e-12);
  }
}

TEST(NumericNonlinearFit, ConvergesOnAGenuinelyNonlinearModel) {
  std::vector<double> x, y;
  for (int i = 0; i < 30; ++i) {
    x.push_back(0.2 * i);
    y.push_back(5.0 * std::exp(-0.8 * x.back()));
  }
  const std::vector<double> start{1.0, 0.1};
  const FitResult fit = nonlinearFit(x, y, decayModel, start, 100);
  EXPECT_NEAR_REL(fit.coefficients[0], 5.0, 1e-8);
  EXPECT_NEAR_REL(fit.coefficients[1], 0.8, 1e-8);
}

TEST(NumericNonlinearFit, DegenerateInputsReturnWithoutFailing) {
  const std::vector<double> start{-0.001, 0.0};
  // All x equal: gain and offset cannot be told apart, but the fit still reaches the mean.
  const std::vector<double> same{100.0, 100.0, 100.0, 100.0};
  const std::vector<double> y{20.0, 21.0, 19.0, 22.0};
  FitResult fit = nonlinearFit(same, y, logModel, start, 100);
  ASSERT_EQ(fit.fitted.size(), 4u);
  for (const double f : fit.fitted)
    EXPECT_NEAR(f, 20.5, 1e-9);
  EXPECT_NEAR(fit.meanSquaredError, 1.25, 1e-9);

  // No iterations, fewer points than coefficients, or a start where the model is not finite:
  // the start comes back with its fitted values.
  fit = nonlinearFit(same, y, logModel, start, 0);
  EXPECT_EQ(fit.coefficients, start);
  const std::vector<double> onePoint{10.0}, oneY{3.0};
  fit = nonlinearFit(onePoint, oneY, logModel, start, 100);
  EXPECT_EQ(fit.coefficients, start);
  EXPECT_NEAR_REL(fit.meanSquaredError, std::pow(3.0 + 0.001 * std::log(10.0), 2), 1e-15);
  const std::vector<double> negative{-1.0, 2.0, 3.0};
  fit = nonlinearFit(negative, std::vector<double>{1.0, 2.0, 3.0}, logModel, start, 100);
  EXPECT_EQ(fit.coefficients, start);
  EXPECT_TRUE(std::isnan(fit.meanSquaredError));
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
  EXPECT_LT(goodnessOfFit(measured, typed, {}, 2).rSquared, 0.0);
}

TEST(NumericGoodnessOfFit, NoSpreadGivesAnUndefinedRSquared) {
  const std::vector<double> flat{5.0, 5.0, 5.0}, fitted{5.0, 5.5, 4.0};
  GoodnessOfFit g = goodnessOfFit(flat, fitted, {}, 2);
  EXPECT_TRUE(std::isnan(g.rSquared));
  EXPECT_NEAR_REL(g.sse, 1.25, 1e-15);
  g = goodnessOfFit(flat, flat, std::vector<double>{0.0, 0.0, 0.0}, 2);
  EXPECT_TRUE(std::isnan(g.rSquared));
  g = goodnessOfFit({}, {}, {}, 2);
  EXPECT_TRUE(std::isnan(g.rSquared));
  EXPECT_TRUE(std::isnan(g.rmse));
}

} // namespace
} // namespace quelt::numeric
