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

  // A fresh start at window s: from block moments where s lies on a block boundary and the
  // window holds at least two whole blocks, sample by sample otherwise.
  // Kept out of line, like WindowScan::addPeak: the sliding step that calls them is then small
  // enough to be inlined into the loop that runs two scans side by side.
  [[gnu::noinline]] void restart(std::span<const double> x, std::size_t s,
                                 const BlockMoments& blocks) {
    if (width_ >= static_cast<int>(2 * kBlock) && s % kBlock == 0)
      seedFromBlocks(x, s, blocks);
    else
      seed(x, s);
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

// The scan of windows [first, end): the fit slides along, and a peak lies where its slope turns
// from positive to zero or negative. A scan that starts at a restart point does there exactly
// what a scan from 0 would, so two scans can share the windows and run side by side: their
// running sums are independent chains the processor can work on at the same time.
class WindowScan {
public:
  WindowScan(std::span<const double> x, int width, const BlockMoments& blocks, double threshold,
             std::size_t first, std::size_t end)
      : x_(x), width_(static_cast<std::size_t>(width)), blocks_(blocks), threshold_(threshold),
        fit_(width), first_(first), next_(first), end_(end) {
    for (std::size_t i = first; i + 1 < first + width_; ++i)
      if (!std::isfinite(x[i])) clearFrom_ = i + 1;
  }

  bool more() const { return next_ < end_; }

  void step() {
    const std::size_t s = next_++;
    const std::size_t last = s + width_ - 1;
    if (!std::isfinite(x_[last])) clearFrom_ = last + 1;
    if (s < clearFrom_) { // the window holds a non-finite sample
      previousValid_ = false;
      sumsValid_ = false; // a non-finite sample poisons the running sums for good
      return;
    }
    if (!sumsValid_ || s % kReseedInterval == 0) {
      fit_.restart(x_, s, blocks_);
      sumsValid_ = true;
    } else {
      fit_.advance(x_[s - 1], x_[last]);
    }
    if (s == first_) startedValid_ = true;
    const double slope = fit_.slope();
    if (previousValid_ && previousSlope_ > 0.0 && slope <= 0.0)
      addPeak(fit_, s, previousSlope_, slope);
    previousSlope_ = slope;
    previousValid_ = true;
  }

  // The peak at the first window of `after`, the scan of the windows that follow this one's,
  // judged from this scan's last window as one scan over both would have judged it.
  void addSeamPeak(const WindowScan& after) {
    if (!previousValid_ || !after.startedValid_) return;
    SlidingQuadratic fit(static_cast<int>(width_));
    fit.restart(x_, after.first_, blocks_); // what `after` did there
    const double slope = fit.slope();
    if (previousSlope_ > 0.0 && slope <= 0.0) addPeak(fit, after.first_, previousSlope_, slope);
  }

  std::vector<Peak>& peaks() { return peaks_; }

private:
  [[gnu::noinline]] void addPeak(const SlidingQuadratic& fit, std::size_t s, double previousSlope,
                                 double slope) {
    const double centre = static_cast<double>(s) + fit.half();
    const double location = centre - 1.0 + previousSlope / (previousSlope - slope);
    const double amplitude = fit.value(location - centre);
    if (amplitude >= threshold_) peaks_.push_back({location, amplitude, 2.0 * fit.curvature()});
  }

  std::span<const double> x_;
  std::size_t width_;
  const BlockMoments& blocks_;
  double threshold_;
  SlidingQuadratic fit_;
  std::size_t first_, next_, end_;
  // One past the index of the latest non-finite sample seen; a window starting before it holds it.
  std::size_t clearFrom_ = 0;
  bool previousValid_ = false;
  bool sumsValid_ = false;
  bool startedValid_ = false; // the first window holds only finite samples
  double previousSlope_ = 0.0;
  std::vector<Peak> peaks_;
};

} // namespace

std::vector<Peak> detectPeaks(std::span<const double> x, double threshold, int width) {
  const std::size_t n = x.size();
  if (width < 3 || n < static_cast<std::size_t>(width) + 1) return {};
  const std::size_t windows = n - static_cast<std::size_t>(width) + 1;
  const BlockMoments blocks(x);
  // The front half of the windows and the back half, split at a restart point, scanned side by
  // side; the back half holds at least as many windows as the front.
  const std::size_t seam = windows / 2 / kReseedInterval * kReseedInterval;
  WindowScan front(x, width, blocks, threshold, 0, seam);
  WindowScan back(x, width, blocks, threshold, seam, windows);
  while (front.more()) {
    front.step();
    back.step();
  }
  while (back.more())
    back.step();
  front.addSeamPeak(back);
  std::vector<Peak> peaks = std::move(front.peaks());
  peaks.insert(peaks.end(), back.peaks().begin(), back.peaks().end());
  return peaks;
}

long roundLocation(double location) {
  return static_cast<long>(std::floor(location + 0.5));
}

} // namespace quelt::numeric
