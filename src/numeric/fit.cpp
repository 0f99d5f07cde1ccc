#include "numeric/fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <Eigen/Core>
#include <unsupported/Eigen/LevenbergMarquardt>

namespace quelt::numeric {

namespace {

// Residuals y - f(x; c) for Eigen's Levenberg-Marquardt.
struct Residuals : Eigen::DenseFunctor<double> {
  Residuals(std::span<const double> xs, std::span<const double> ys, ModelFunction f)
      : DenseFunctor(0, static_cast<int>(xs.size())), x(xs), y(ys), model(f) {}

  int operator()(const InputType& c, ValueType& r) const {
    const int count = static_cast<int>(c.size());
    for (Eigen::Index i = 0; i < r.size(); ++i) {
      const auto k = static_cast<std::size_t>(i);
      r[i] = y[k] - model(x[k], c.data(), count);
    }
    return 0;
  }

  // Jacobian by the five-point central difference. Its truncation error is O(h^4), so the step
  // can be large (about epsilon^(1/5) relative) and the rounding error in the differences small:
  // about 1e-13 relative, against 1e-11 for a three-point difference. The least-squares
  // minimum found is that of the Jacobian used, so this is what puts a linear fit within ~1e-10
  // of the exact least-squares one.
  int df(const InputType& c, JacobianType& jacobian) const {
    const double relativeStep = std::pow(std::numeric_limits<double>::epsilon(), 0.2);
    InputType shifted = c;
    ValueType r1(values()), r2(values()), r3(values()), r4(values());
    for (Eigen::Index j = 0; j < c.size(); ++j) {
      const double h = c[j] != 0.0 ? relativeStep * std::abs(c[j]) : relativeStep;
      const auto at = [&](double offset, ValueType& r) {
        shifted[j] = c[j] + offset;
        (*this)(shifted, r);
      };
      at(-2 * h, r1);
      at(-h, r2);
      at(h, r3);
      at(2 * h, r4);
      shifted[j] = c[j];
      jacobian.col(j) = (r1 - 8.0 * r2 + 8.0 * r3 - r4) / (12.0 * h);
    }
    return static_cast<int>(4 * c.size());
  }

  std::span<const double> x, y;
  ModelFunction model;
};

void evaluate(std::span<const double> x, ModelFunction model, const std::vector<double>& c,
              std::vector<double>& fitted) {
  fitted.resize(x.size());
  for (std::size_t i = 0; i < x.size(); ++i)
    fitted[i] = model(x[i], c.data(), static_cast<int>(c.size()));
}

} // namespace

FitResult nonlinearFit(std::span<const double> x, std::span<const double> y, ModelFunction model,
                       std::span<const double> start, int maxIterations) {
  const std::size_t n = std::min(x.size(), y.size());
  x = x.first(n);
  y = y.first(n);
  FitResult result;
  result.coefficients.assign(start.begin(), start.end());

  // Without a usable start, enough points or any iterations to run, the start is the answer.
  bool startFinite = model != nullptr && !start.empty();
  if (startFinite) {
    evaluate(x, model, result.coefficients, result.fitted);
    for (std::size_t i = 0; i < n; ++i)
      if (!std::isfinite(y[i] - result.fitted[i])) startFinite = false;
  }
  if (startFinite && maxIterations > 0 && n >= start.size()) {
    Residuals residuals(x, y, model);
    Eigen::LevenbergMarquardt<Residuals> lm(residuals);
    // Stop on the iteration count or when nothing moves at machine precision; the defaults
    // (sqrt(epsilon)) would stop with the coefficients good to only ~1e-8.
    constexpr double kTolerance = 1e-15;
    lm.setFtol(kTolerance);
    lm.setXtol(kTolerance);
    lm.setGtol(0.0);
    // A generous cap on evaluations bounds the inner damping loop even if the model misbehaves.
    lm.setMaxfev(static_cast<Eigen::Index>(maxIterations) * 100 *
                 static_cast<Eigen::Index>(start.size() + 1));

    Eigen::VectorXd c =
        Eigen::Map<const Eigen::VectorXd>(start.data(), static_cast<Eigen::Index>(start.size()));
    auto status = lm.minimizeInit(c);
    for (int iteration = 0;
         iteration < maxIterations && (status == Eigen::LevenbergMarquardtSpace::NotStarted ||
                                       status == Eigen::LevenbergMarquardtSpace::Running);
         ++iteration)
      status = lm.minimizeOneStep(c);

    // Keep the start if the search wandered into a region where the model is not finite.
    if (c.allFinite()) {
      std::vector<double> found(c.data(), c.data() + c.size());
      std::vector<double> fitted;
      evaluate(x, model, found, fitted);
      double before = 0.0, after = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        before += (y[i] - result.fitted[i]) * (y[i] - result.fitted[i]);
        after += (y[i] - fitted[i]) * (y[i] - fitted[i]);
      }
      if (after <= before) {
        result.coefficients = std::move(found);
        result.fitted = std::move(fitted);
      }
    }
  }

  if (result.fitted.size() != n) evaluate(x, model, result.coefficients, result.fitted);
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    sum += (y[i] - result.fitted[i]) * (y[i] - result.fitted[i]);
  result.meanSquaredError = n > 0 ? sum / static_cast<double>(n) : 0.0;
  return result;
}

GoodnessOfFit goodnessOfFit(std::span<const double> measured, std::span<const double> fitted,
                            std::span<const double> weights, int coefficientCount) {
  std::size_t n = std::min(measured.size(), fitted.size());
  if (!weights.empty()) n = std::min(n, weights.size());
  auto weight = [&](std::size_t i) { return weights.empty() ? 1.0 : weights[i]; };
  constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

  GoodnessOfFit g;
  if (n == 0) {
    g.rSquared = kUndefined;
    g.rmse = kUndefined;
    return g;
  }
  double weightSum = 0.0, weightedSum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    weightSum += weight(i);
    weightedSum += weight(i) * measured[i];
    g.sse += weight(i) * (measured[i] - fitted[i]) * (measured[i] - fitted[i]);
  }
  const double mean = weightedSum / weightSum;
  double sst = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    sst += weight(i) * (measured[i] - mean) * (measured[i] - mean);
  // With no spread in the data (or no weight) R^2 has no meaning: report NaN, never 1 or a crash.
  g.rSquared = sst > 0.0 ? 1.0 - g.sse / sst : kUndefined;

  const std::size_t count = coefficientCount > 0 ? static_cast<std::size_t>(coefficientCount) : 0;
  const std::size_t dof = n > count ? n - count : n;
  g.rmse = std::sqrt(g.sse / static_cast<double>(dof));
  return g;
}

} // namespace quelt::numeric
