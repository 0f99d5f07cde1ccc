#include "quant/rise_artefacts.h"

#include "numeric/order_statistics.h"
#include "numeric/running_median.h"
#include "numeric/running_minimum.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quelt::quant {

namespace {

// A spike stands out of the curve's running median by more than this many times the usual
// scatter about it: as far as a rise must stand out of its baseline.
constexpr double kSpikeSpreads = 10.0;
// The resampling spline rings on either side of a spike, each lobe about a quarter of the last:
// two readings either side take the lobes down to about a hundredth of the spike. Where readings
// lie closer than the filter smooths, half a hold either side covers the filter's spread.
constexpr int kRippleReadings = 2;

double at(std::span<const double> x, int i) {
  return x[static_cast<std::size_t>(i)];
}

double medianOf(std::span<const double> x, int first, int last) {
  std::vector<double> values(x.begin() + first, x.begin() + last + 1);
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The least-squares straight line through the samples from `first` to `last`, at sample `at`.
double lineAt(std::span<const double> x, int first, int last, int where) {
  double n = 0, su = 0, sv = 0, suu = 0, suv = 0;
  for (int i = first; i <= last; ++i) {
    const double u = i - where, v = x[static_cast<std::size_t>(i)];
    n += 1;
    su += u;
    sv += v;
    suu += u * u;
    suv += u * v;
  }
  const double denominator = n * suu - su * su;
  const double slope = denominator > 0 ? (n * suv - su * sv) / denominator : 0.0;
  return (sv - slope * su) / n; // the line's value at u = 0
}

// Where the curve climbs most within `span` samples, for starts from `first` to `last`.
int steepestClimb(std::span<const double> level, int first, int last, int span) {
  int best = first;
  for (int k = first; k <= last; ++k)
    if (at(level, k + span) - at(level, k) > at(level, best + span) - at(level, best)) best = k;
  return best;
}

} // namespace

RiseView::RiseView(const ChannelCurves& curves, int first, const ArtefactScales& scales)
    : time_(curves.time), level_(curves.level.begin(), curves.level.end()),
      slope_(curves.slope.begin(), curves.slope.end()), held_(level_.size()),
      spiked_(level_.size()), hold_(scales.hold) {
  removeSpikes(curves, first, scales);
  refreshHeld();
}

void RiseView::removeSpikes(const ChannelCurves& curves, int first, const ArtefactScales& scales) {
  const int n = size();
  if (first >= n) return;
  // Some 16 values a side are plenty for a median; more samples only cost time.
  const int stride = std::max(1, scales.hold / 16);
  const auto from = static_cast<std::size_t>(first);
  std::vector<double> median(level_.size());
  numeric::runningMedian(std::span<const double>(level_).subspan(from), scales.hold / stride,
                         stride, std::span<double>(median).subspan(from));
  // The scatter about the median where the curve wiggles: a sample that is its own window's
  // median (all along a monotone stretch) says nothing of the noise.
  std::vector<double> apart;
  for (std::size_t i = from; i < level_.size(); ++i)
    if (level_[i] != median[i]) apart.push_back(level_[i] - median[i]);
  if (apart.empty()) return;
  scatter_ = numeric::robustSpread(apart).sigma;
  const double limit = kSpikeSpreads * scatter_;

  const auto outside = [&](int i) {
    const auto k = static_cast<std::size_t>(i);
    return std::abs(level_[k] - median[k]) > limit;
  };
  for (int i = first; i < n; ++i) {
    if (!outside(i)) continue;
    int end = i;
    while (end + 1 < n && outside(end + 1))
      ++end;
    const int margin = std::max(kRippleReadings * scales.reading, scales.hold / 2);
    const Span span{std::max(first, i - margin), std::min(n - 1, end + margin)};
    if (end - i + 1 < scales.hold && comesBack(span, i, end, median)) {
      if (!spikes_.empty() && spikes_.back().last >= span.first)
        spikes_.back().last = span.last;
      else
        spikes_.push_back(span);
    }
    i = end;
  }
  for (const Span& span : spikes_)
    bridge(curves, span);
}

// Whether the curve is back where it was after standing out from `core` to `coreLast`: the levels
// at the span's ends differ by less than half the furthest it stood out. The ripple of the spline
// around a step stands out too, but the step leaves the curve at another level.
bool RiseView::comesBack(Span span, int core, int coreLast, std::span<const double> median) const {
  double furthest = 0;
  for (int j = core; j <= coreLast; ++j)
    furthest = std::max(furthest, std::abs(level_[static_cast<std::size_t>(j)] -
                                           median[static_cast<std::size_t>(j)]));
  const double apart =
      level_[static_cast<std::size_t>(span.last)] - level_[static_cast<std::size_t>(span.first)];
  return std::abs(apart) < furthest / 2;
}

// The straight line between the samples either side of the span, and its slope in counts per
// second; at an end of the data, the level of the other side.
void RiseView::bridge(const ChannelCurves& curves, Span span) {
  const int n = size();
  const int left = span.first > 0 ? span.first - 1 : span.last + 1;
  const int right = span.last + 1 < n ? span.last + 1 : left;
  if (left >= n) return;
  const double t0 = at(curves.time, left), t1 = at(curves.time, right);
  const double v0 = level_[static_cast<std::size_t>(left)];
  const double v1 = level_[static_cast<std::size_t>(right)];
  const double rate = t1 > t0 ? (v1 - v0) / (t1 - t0) : 0.0; // per minute
  for (int j = span.first; j <= span.last; ++j) {
    level_[static_cast<std::size_t>(j)] = v0 + rate * (at(curves.time, j) - t0);
    slope_[static_cast<std::size_t>(j)] = rate / 60.0;
    spiked_[static_cast<std::size_t>(j)] = 1;
  }
}

bool RiseView::spikeBetween(int first, int last) const {
  return std::any_of(spikes_.begin(), spikes_.end(),
                     [&](const Span& s) { return s.last >= first && s.first <= last; });
}

void RiseView::refreshHeld() {
  numeric::forwardMinimum(level_, hold_, held_);
}

void RiseView::removeStep(const Step& step) {
  for (int j = step.from; j < size(); ++j) {
    double& v = level_[static_cast<std::size_t>(j)];
    v -= j >= step.to ? step.height : std::clamp(v - step.base, 0.0, step.height);
  }
  // The jump and the spline's ripple around it say nothing of the baseline's noise.
  for (int j = std::max(0, step.from - step.ripple);
       j <= std::min(size() - 1, step.to + step.ripple); ++j)
    spiked_[static_cast<std::size_t>(j)] = 1;
  refreshHeld();
}

std::optional<Step> stepAt(std::span<const double> level, int foot, int candidate,
                           const ArtefactScales& scales) {
  const int n = static_cast<int>(level.size());
  const int half = std::max(1, scales.hold / 2);
  const int lastStart = std::min(candidate, n - 1 - half);
  if (foot < 0 || lastStart < foot) return std::nullopt;
  const int k = steepestClimb(level, foot, lastStart, half);

  // The level before the climb and the level held after it.
  const double base = medianOf(level, std::max(0, k - scales.hold), k);
  const double after = medianOf(level, k + half, std::min(n - 1, k + half + scales.hold));
  const double height = after - base;
  if (!(height > 0)) return std::nullopt;

  int from = k + half;
  while (from > std::max(0, k - scales.hold) && at(level, from) > base + 0.1 * height)
    --from;
  if (at(level, from) > base + 0.1 * height) return std::nullopt; // rising all along
  int to = from;
  while (to < n - 1 && at(level, to) < base + 0.9 * height)
    ++to;
  if (at(level, to) < base + 0.9 * height || to - from > half) return std::nullopt;
  // The height of the jump itself: between straight lines through a hold on either side (past the
  // spline's ripple), where the jump is halfway. The medians a hold apart would add a drift's
  // climb over that hold to it.
  const int ripple = kRippleReadings * scales.reading;
  const int middle = (from + to) / 2;
  const double before =
      lineAt(level, std::max(0, from - ripple - scales.hold), std::max(0, from - ripple), middle);
  const double past = lineAt(level, std::min(n - 1, to + ripple),
                             std::min(n - 1, to + ripple + scales.hold), middle);
  const double jump = past - before;
  if (!(jump > 0)) return std::nullopt;
  return Step{from, to, before, jump, ripple};
}

std::optional<int> fallsBack(std::span<const double> level, int candidate, double threshold,
                             const ArtefactScales& scales) {
  const int n = static_cast<int>(level.size());
  int below = 0;
  for (int j = candidate + 1; j < n; ++j) {
    below = at(level, j) < threshold ? below + 1 : 0;
    if (below >= scales.hold) return j - below + 1;
  }
  if (below >= std::max(1, scales.hold / 2)) return n - below;
  return std::nullopt;
}

} // namespace quelt::quant
