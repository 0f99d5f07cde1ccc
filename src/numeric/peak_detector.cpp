#include "numeric/peak_detector.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace quelt::numeric {

namespace {

// Seeds are built from moments of short blocks of the data, each block summed once however many
// windows cover it. Block j holds samples kBlock j .. kBlock j + kBlock - 1; its sums are taken
// about its first sample (its level) and its centre: y = x - level, u the offset from the centre,
// m0 = sum y, m1 = sum u y, m2 = sum u^2 y. A block with a non-finite sample has non-finite
// moments, but it is only used by windows that are not fitted anyway.
constexpr std::size_t kBlock = 16;
constexpr double kBlockHalf = 0.5 * (kBlock - 1);
// Sum of u^2 over a block, u = -kBlockHalf..kBlockHalf: B (B^2 - 1) / 12, exact.
constexpr double kBlockSumU2 = kBlock * (kBlock * kBlock - 1) / 12.0;

class BlockMoments {
public:
  struct Block {
    double level, m0, m1, m2;
  };

  explicit BlockMoments(std::span<const double> x) : blocks_(x.size() / kBlock) {
    for (std::size_t j = 0; j < blocks_.size(); ++j) {
      Block& block = blocks_[j];
      const auto samples = x.subspan(j * kBlock, kBlock);
      block = {samples[0], 0.0, 0.0, 0.0};
      for (std::size_t u = 0; u < kBlock; ++u) {
        const double v = static_cast<double>(u) - kBlockHalf;
        const double y = samples[u] - block.level;
        block.m0 += y;
        block.m1 += v * y;
        block.m2 += v * v * y;
      }
    }
  }
  const Block& operator[](std::size_t j) const { return blocks_[j]; }

private:
  std::vector<Block> blocks_;
};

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
    t0_ = t1_ = t2_ = 0.0;
    level_ = x[s];
    for (int u = 0; u < width_; ++u) {
      const double v = u - half_;
      const double y = x[s + static_cast<std::size_t>(u)] - level_;
      t0_ += y;
      t1_ += v * y;
      t2_ += v * v * y;
    }
  }

  // The same sums for a window starting at a block boundary s, from the moments of its whole
  // blocks plus the samples after them (see BlockMoments).
  void seedFromBlocks(std::span<const double> x, std::size_t s, const BlockMoments& blocks) {
    level_ = x[s];
    t0_ = t1_ = t2_ = 0.0;
    const std::size_t whole = static_cast<std::size_t>(width_) / kBlock;
    for (std::size_t j = 0; j < whole; ++j) {
      const BlockMoments::Block& block = blocks[s / kBlock + j];
      // The block's moments moved to the window's level and centre: d is the offset of the
      // block's centre from the window's, D = block level - window level.
      const double d = static_cast<double>(j * kBlock) + kBlockHalf - half_;
      const double shift = block.level - level_;
      const double n0 = block.m0 + static_cast<double>(kBlock) * shift;
      t0_ += n0;
      t1_ += block.m1 + d * n0;
      t2_ += block.m2 + 2.0 * d * block.m1 + d * d * n0 + kBlockSumU2 * shift;
    }
    for (std::size_t u = whole * kBlock; u < static_cast<std::size_t>(width_); ++u) {
      const double v = static_cast<double>(u) - half_;
      const double y = x[s + u] - level_;
      t0_ += y;
      t1_ += v * y;
      t2_ += v * v * y;
    }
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
// their errors grow like k^1.5 and k^2.5 after k steps. Starting afresh every 32 windows (at
// most 31 updates: 31^2.5 ~ 5e3 rounding units, ~6e-13 relative) keeps the fits within ~1e-12 of
// a direct fit. A fresh start from block moments rounds no worse than a direct sum over the
// window: each sample enters one 16-term block sum and each block one term of the window's sum,
// no term larger than a direct sum's. So a restart costs about width / 16 block terms instead of
// a pass over the window, with the same bound.
constexpr std::size_t kReseedInterval = 32;
static_assert(kReseedInterval % kBlock == 0, "restarts fall on block boundaries");

} // namespace

std::vector<Peak> detectPeaks(std::span<const double> x, double threshold, int width) {
  std::vector<Peak> peaks;
  const std::size_t n = x.size();
  if (width < 3) return peaks;
  const auto w = static_cast<std::size_t>(width);
  if (n < w + 1) return peaks;

  SlidingQuadratic fit(width);
  const BlockMoments blocks(x);
  // Windows of fewer than two whole blocks are seeded sample by sample.
  const bool blockSeeds = w >= 2 * kBlock;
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
      if (blockSeeds && s % kBlock == 0)
        fit.seedFromBlocks(x, s, blocks);
      else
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
