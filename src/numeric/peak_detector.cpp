#include "numeric/peak_detector.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace quelt::numeric {

namespace {

// Seeds are built from moments of short blocks of the data, each block summed once however many
// windows cover it. kBlock samples per block; kRingBlocks blocks kept at a time, which covers
// windows up to kRingBlocks * kBlock samples (wider ones are seeded sample by sample).
constexpr std::size_t kBlock = 16;
constexpr std::size_t kRingBlocks = 64;
constexpr double kBlockHalf = 0.5 * (kBlock - 1);
// Sum of u^2 over a block, u = -kBlockHalf..kBlockHalf: B (B^2 - 1) / 12, exact.
constexpr double kBlockSumU2 = kBlock * (kBlock * kBlock - 1) / 12.0;

// Two values side by side in one SSE2 register (two blocks' terms at once).
using Pair = double __attribute__((vector_size(16)));

Pair loadPair(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Moments of the blocks covering the windows from some s on, each block summed once as the
// windows move along. Block j's sums are taken about its first sample (its level) and its
// centre: y = x - level, u the offset from the centre, m0 = sum y, m1 = sum u y, m2 = sum u^2 y.
// Each block is stored twice, kRingBlocks apart, so any kRingBlocks consecutive blocks lie
// next to one another in every array.
class BlockRing {
public:
  explicit BlockRing(std::span<const double> x) : x_(x) {}

  // Makes the blocks [s / kBlock, s / kBlock + count) available; count <= kRingBlocks. Returns
  // the position of the first in the arrays.
  std::size_t cover(std::size_t s, std::size_t count) {
    const std::size_t first = s / kBlock;
    next_ = std::max(next_, first); // blocks before the window are never needed again
    for (; next_ < first + count; ++next_)
      store(next_ % kRingBlocks, x_.data() + next_ * kBlock);
    return first % kRingBlocks;
  }

  const double* level() const { return level_.data(); }
  const double* m0() const { return m0_.data(); }
  const double* m1() const { return m1_.data(); }
  const double* m2() const { return m2_.data(); }

private:
  void store(std::size_t slot, const double* x) {
    const double level = x[0];
    // Two interleaved partial sums per moment keep the additions from waiting on one another.
    double m0[2] = {}, m1[2] = {}, m2[2] = {};
    for (std::size_t u = 0; u < kBlock; u += 2)
      for (std::size_t j = 0; j < 2; ++j) {
        const double v = static_cast<double>(u + j) - kBlockHalf;
        const double y = x[u + j] - level;
        m0[j] += y;
        m1[j] += v * y;
        m2[j] += v * v * y;
      }
    for (const std::size_t at : {slot, slot + kRingBlocks}) {
      level_[at] = level;
      m0_[at] = m0[0] + m0[1];
      m1_[at] = m1[0] + m1[1];
      m2_[at] = m2[0] + m2[1];
    }
  }

  std::span<const double> x_;
  std::size_t next_ = 0;
  std::array<double, 2 * kRingBlocks> level_{}, m0_{}, m1_{}, m2_{};
};

// The three sums of one window, taken about its level (see below).
struct WindowSums {
  double level = 0.0, t0 = 0.0, t1 = 0.0, t2 = 0.0;
};

// Least-squares quadratic a + b v + c v^2 over one window, v centred on the window's middle.
// Because v is symmetric, the slope decouples from a and c, and only three sums of the data are
// needed: T0 = sum y, T1 = sum v y, T2 = sum v^2 y. The sums live with the caller, in registers
// while the window slides.
class SlidingQuadratic {
public:
  explicit SlidingQuadratic(int width)
      : width_(width), half_(0.5 * (width - 1)), halfSq_(half_ * half_),
        nextSq_((half_ + 1.0) * (half_ + 1.0)) {
    for (int u = 0; u < width; ++u) {
      const double v = u - half_;
      sumV2_ += v * v;
      sumV4_ += v * v * v * v;
    }
  }

  // Sums of the window starting at s, computed from scratch. They are taken about the window's
  // first sample, which leaves slope and curvature alone but keeps a large common level (a
  // fluorescence baseline) from swamping the small differences the fit depends on.
  WindowSums seed(std::span<const double> x, std::size_t s) const {
    const double level = x[s];
    // Four interleaved partial sums: the additions no longer wait on one another.
    double a0[4] = {}, a1[4] = {}, a2[4] = {};
    int u = 0;
    for (; u + 4 <= width_; u += 4)
      for (int j = 0; j < 4; ++j) {
        const double v = u + j - half_;
        const double y = x[s + static_cast<std::size_t>(u + j)] - level;
        a0[j] += y;
        a1[j] += v * y;
        a2[j] += v * v * y;
      }
    for (; u < width_; ++u) {
      const double v = u - half_;
      const double y = x[s + static_cast<std::size_t>(u)] - level;
      a0[0] += y;
      a1[0] += v * y;
      a2[0] += v * v * y;
    }
    return {level, (a0[0] + a0[1]) + (a0[2] + a0[3]), (a1[0] + a1[1]) + (a1[2] + a1[3]),
            (a2[0] + a2[1]) + (a2[2] + a2[3])};
  }

  // The same sums for a window starting at a block boundary s, from the moments of the `count`
  // whole blocks it covers plus the samples after them. A block's moments move to the window's
  // level and centre exactly as the sums of its samples would: with d its centre's offset from
  // the window's centre and D = its level - the window's level,
  //   sum y' = m0 + B D,  sum v y' = m1 + d (m0 + B D),
  //   sum v^2 y' = m2 + 2 d m1 + d^2 (m0 + B D) + D sum u^2.
  // Every term is of the size of the terms of a direct sum, so the seed is as good as one.
  WindowSums seedFromBlocks(std::span<const double> x, std::size_t s, BlockRing& ring,
                            std::size_t count) const {
    const double level = x[s];
    const std::size_t at = ring.cover(s, count);
    const Pair base = {level, level};
    const Pair blockSize = {static_cast<double>(kBlock), static_cast<double>(kBlock)};
    const Pair sumU2 = {kBlockSumU2, kBlockSumU2};
    const Pair two = {2.0, 2.0};
    const Pair step = {2.0 * kBlock, 2.0 * kBlock};
    // Blocks k and k + 1 side by side; d their centres' offsets from the window's centre.
    Pair d = Pair{kBlockHalf - half_, kBlockHalf - half_ + kBlock};
    Pair a0 = {}, a1 = {}, a2 = {};
    std::size_t k = 0;
    for (; k + 2 <= count; k += 2, d += step) {
      const Pair shift = loadPair(ring.level() + at + k) - base;
      const Pair n0 = loadPair(ring.m0() + at + k) + blockSize * shift;
      const Pair m1 = loadPair(ring.m1() + at + k);
      a0 += n0;
      a1 += m1 + d * n0;
      a2 += loadPair(ring.m2() + at + k) + two * d * m1 + d * d * n0 + sumU2 * shift;
    }
    WindowSums sums{level, a0[0] + a0[1], a1[0] + a1[1], a2[0] + a2[1]};
    if (k < count) {
      const double dk = d[0];
      const double shift = ring.level()[at + k] - level;
      const double n0 = ring.m0()[at + k] + static_cast<double>(kBlock) * shift;
      sums.t0 += n0;
      sums.t1 += ring.m1()[at + k] + dk * n0;
      sums.t2 +=
          ring.m2()[at + k] + 2.0 * dk * ring.m1()[at + k] + dk * dk * n0 + kBlockSumU2 * shift;
    }
    for (std::size_t u = count * kBlock; u < static_cast<std::size_t>(width_); ++u) {
      const double v = static_cast<double>(u) - half_;
      const double y = x[s + u] - level;
      sums.t0 += y;
      sums.t1 += v * y;
      sums.t2 += v * v * y;
    }
    return sums;
  }

  // Moves t from window s - 1 on through the windows s, s + 1, ... before `stop`, ending early
  // at a window whose new sample is not finite (not taken) or just after a window where T1 turns
  // from positive to zero or negative. Returns the first window not taken; t is left with the
  // sums of the one before it and previous with the T1 of the one before that.
  //
  // From window s - 1 to s: x[s - 1] leaves at v = -half, x[s - 1 + width] enters at v = +half,
  // and every other sample's v drops by one. Each sum takes one addition of a change worked out
  // beside it, so the chains from window to window stay one addition long. Kept out of line, so
  // that the sums stay in registers for the whole run instead of sharing the caller's memory.
  [[gnu::noinline]] std::size_t slide(std::span<const double> x, std::size_t s, std::size_t stop,
                                      WindowSums& t, double& previous) const {
    const auto w = static_cast<std::size_t>(width_);
    const double level = t.level;
    double t0 = t.t0, t1 = t.t1, t2 = t.t2, before = previous;
    for (; s < stop; ++s) {
      const double entering = x[s + w - 1];
      if (!std::isfinite(entering)) break;
      const double l = x[s - 1] - level;
      const double e = entering - level;
      const double u0 = t0, u1 = t1;
      // Written as a subtraction (the same value) so the compiler does not pack it with the
      // addition below: packing would chain T1's change, which needs u0, into T0's update.
      t0 = u0 - (l - e);
      t1 = u1 + (((half_ + 1.0) * l + half_ * e) - u0);
      t2 = t2 + ((u0 - 2.0 * u1) + (halfSq_ * e - nextSq_ * l));
      before = u1;
      if (before > 0.0 && t1 <= 0.0) {
        ++s;
        break;
      }
    }
    t = {level, t0, t1, t2};
    previous = before;
    return s;
  }

  // The fitted slope; T1 alone already has its sign.
  double slope(double t1) const { return t1 / sumV2_; }

  // Value of the fitted quadratic at v, and its second derivative.
  double value(WindowSums t, double v) const {
    const double det = width_ * sumV4_ - sumV2_ * sumV2_;
    const double a = (sumV4_ * t.t0 - sumV2_ * t.t2) / det;
    return t.level + a + slope(t.t1) * v + curvature(t) * v * v;
  }
  double curvature(WindowSums t) const {
    return (width_ * t.t2 - sumV2_ * t.t0) / (width_ * sumV4_ - sumV2_ * sumV2_);
  }

  double half() const { return half_; }

private:
  int width_;
  double half_, halfSq_, nextSq_;
  double sumV2_ = 0.0, sumV4_ = 0.0;
};

// The error bound relied on. Running sums drift, and faster than a random walk: T1 is updated
// from T0 and T2 from T1, so after k updates their errors reach about k^1.5 and k^2.5 rounding
// units (2^-53) of the update terms. Starting afresh every 32 windows (at most 31 updates:
// 31^2.5 ~ 5e3 units, ~6e-13 relative) keeps the fits within ~1e-12 of a direct fit. A fresh
// start built from block moments rounds no worse than a direct sum over the window: each sample
// enters one 16-term block sum, and each block one term of the window's sum, every term no
// larger than the direct sum's terms. So a restart costs about width / 16 block terms instead of
// a pass over the window, and the bound is the same as with direct restarts.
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
  BlockRing blocks(x);
  // Whole blocks in a window; seeds use them when there are enough to be worth it.
  const std::size_t windowBlocks = w / kBlock;
  const bool blockSeeds = windowBlocks >= 2 && windowBlocks <= kRingBlocks;

  // One past the index of the latest non-finite sample seen; a window starting before it holds it.
  std::size_t clearFrom = 0;
  for (std::size_t i = 0; i + 1 < w; ++i)
    if (!std::isfinite(x[i])) clearFrom = i + 1;

  // A maximum: the slope goes from positive (window s - 1) to zero or negative (window s). T1
  // carries the slope's sign, so the slopes themselves are worked out only here.
  auto checkMaximum = [&](std::size_t s, double previousSum, WindowSums t) {
    if (!(previousSum > 0.0 && t.t1 <= 0.0)) return;
    const double previousSlope = fit.slope(previousSum), slope = fit.slope(t.t1);
    const double centre = static_cast<double>(s) + fit.half();
    const double location = centre - 1.0 + previousSlope / (previousSlope - slope);
    const double amplitude = fit.value(t, location - centre);
    if (amplitude >= threshold) peaks.push_back({location, amplitude, 2.0 * fit.curvature(t)});
  };

  bool previousValid = false;
  double previousSum = 0.0; // T1 of the previous window
  const std::size_t windows = n - w + 1;
  for (std::size_t s = 0; s < windows;) {
    if (!std::isfinite(x[s + w - 1])) clearFrom = s + w;
    if (s < clearFrom) {
      previousValid = false; // a non-finite sample poisons the running sums for good
      ++s;
      continue;
    }
    // Fresh sums for the first window after a gap and at every restart.
    WindowSums t = s % kReseedInterval == 0 && blockSeeds
                       ? fit.seedFromBlocks(x, s, blocks, windowBlocks)
                       : fit.seed(x, s);
    if (previousValid) checkMaximum(s, previousSum, t);
    previousSum = t.t1;
    previousValid = true;

    // Then the windows up to the next restart slide on from it, while their samples are finite
    // (a non-finite one goes back to the top).
    const std::size_t restart = std::min(windows, (s / kReseedInterval + 1) * kReseedInterval);
    for (++s; s < restart;) {
      const std::size_t end = fit.slide(x, s, restart, t, previousSum);
      if (end == s) break;
      s = end;
      checkMaximum(s - 1, previousSum, t);
      previousSum = t.t1;
    }
  }
  return peaks;
}

long roundLocation(double location) {
  return static_cast<long>(std::floor(location + 0.5));
}

} // namespace quelt::numeric
