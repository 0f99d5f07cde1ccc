#include "numeric/peak_detector.h"

#include <cmath>
#include <cstddef>

namespace quelt::numeric {

namespace {

// Least-squares quadratic a + b v + c v^2 over one window, v centred on the window's middle.
// Because v is symmetric, the slope decouples from a and c, and only three sums of the data are
// needed: T0 = sum y, T1 = sum v y, T2 = sum v^2 y.
class SlidingQuadratic {
public:
  explicit SlidingQuadratic(int width) : width_(width), half_(0.5 * (width - 1)) {
    for (int u = 0; u < width; ++u) {
      const double v = u - half_;
      sumV2_ += v * v;
      sumV4_ += v * v * v * v;
    }
  }

  // Sums of the window starting at s, computed from scratch. They are taken about the window's
  // first sample, which leaves slope and curvature alone but keeps a large common level (a
  // fluorescence baseline) from swamping the small differences the fit depends on.
  void seed(std::span<const double> x, std::size_t s) {
    level_ = x[s];
    // Four interleaved partial sums: the additions no longer wait on one another.
    double a0[4] = {}, a1[4] = {}, a2[4] = {};
    int u = 0;
    for (; u + 4 <= width_; u += 4)
      for (int j = 0; j < 4; ++j) {
        const double v = u + j - half_;
        const double y = x[s + static_cast<std::size_t>(u + j)] - level_;
        a0[j] += y;
        a1[j] += v * y;
        a2[j] += v * v * y;
      }
    for (; u < width_; ++u) {
      const double v = u - half_;
      const double y = x[s + static_cast<std::size_t>(u)] - level_;
      a0[0] += y;
      a1[0] += v * y;
      a2[0] += v * v * y;
    }
    t0_ = (a0[0] + a0[1]) + (a0[2] + a0[3]);
    t1_ = (a1[0] + a1[1]) + (a1[2] + a1[3]);
    t2_ = (a2[0] + a2[1]) + (a2[2] + a2[3]);
  }

  // From the window at s to the one at s + 1: x[s] leaves at v = -half, x[s + width] enters at
  // v = +half, and every other sample's v drops by one.
  void advance(double leaving, double entering) {
    leaving -= level_;
    entering -= level_;
    const double t0 = t0_, t1 = t1_;
    t0_ = t0 - leaving + entering;
    t1_ = t1 - t0 + (half_ + 1.0) * leaving + half_ * entering;
    t2_ = t2_ - 2.0 * t1 + t0 - (half_ + 1.0) * (half_ + 1.0) * leaving + half_ * half_ * entering;
  }

  double slope() const { return t1_ / sumV2_; }

  // Value of the fitted quadratic at v, and its second derivative.
  double value(double v) const {
    const double det = width_ * sumV4_ - sumV2_ * sumV2_;
    const double a = (sumV4_ * t0_ - sumV2_ * t2_) / det;
    return level_ + a + slope() * v + curvature() * v * v;
  }
  double curvature() const {
    return (width_ * t2_ - sumV2_ * t0_) / (width_ * sumV4_ - sumV2_ * sumV2_);
  }

  double half() const { return half_; }

private:
  int width_;
  double half_;
  double sumV2_ = 0.0, sumV4_ = 0.0;
  double level_ = 0.0;
  double t0_ = 0.0, t1_ = 0.0, t2_ = 0.0;
};

// Running sums drift, and faster than a random walk: T1 is updated from T0 and T2 from T1, so
// their errors grow like k^1.5 and k^2.5 after k steps. Starting afresh every 32 windows keeps
// the fits within ~1e-12 of a direct fit, for about one extra window's work per 32.
constexpr std::size_t kReseedInterval = 32;

} // namespace

std::vector<Peak> detectPeaks(std::span<const double> x, double threshold, int width) {
  std::vector<Peak> peaks;
  const std::size_t n = x.size();
  if (width < 3) return peaks;
  const auto w = static_cast<std::size_t>(width);
  if (n < w + 1) return peaks;

  SlidingQuadratic fit(width);
  // One past the index of the latest non-finite sample seen; a window starting before it holds it.
  std::size_t clearFrom = 0;
  for (std::size_t i = 0; i + 1 < w; ++i)
    if (!std::isfinite(x[i])) clearFrom = i + 1;

  bool previousValid = false;
  bool sumsValid = false;
  double previousSlope = 0.0;
  for (std::size_t s = 0; s + w <= n; ++s) {
    const std::size_t last = s + w - 1;
    if (!std::isfinite(x[last])) clearFrom = last + 1;
    const bool valid = s >= clearFrom;
    if (!valid) {
      previousValid = false;
      sumsValid = false; // a non-finite sample poisons the running sums for good
      continue;
    }
    if (!sumsValid || s % kReseedInterval == 0) {
      fit.seed(x, s);
      sumsValid = true;
    } else {
      fit.advance(x[s - 1], x[last]);
    }

    const double slope = fit.slope();
    if (previousValid && previousSlope > 0.0 && slope <= 0.0) {
      const double centre = static_cast<double>(s) + fit.half();
      const double location = centre - 1.0 + previousSlope / (previousSlope - slope);
      const double amplitude = fit.value(location - centre);
      if (amplitude >= threshold) peaks.push_back({location, amplitude, 2.0 * fit.curvature()});
    }
    previousSlope = slope;
    previousValid = true;
  }
  return peaks;
}

long roundLocation(double location) {
  return static_cast<long>(std::floor(location + 0.5));
}

} // namespace quelt::numeric
