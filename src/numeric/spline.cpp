#include "numeric/spline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace quelt::numeric {

namespace {

// The knots every span of a family of series covers.
template <typename A, typename B>
std::size_t sharedKnots(std::size_t m, std::span<const A> a, std::span<const B> b) {
  for (const auto& s : a)
    m = std::min(m, s.size());
  for (const auto& s : b)
    m = std::min(m, s.size());
  return m;
}

// Two values side by side in one SSE2 register: two divisions then take one divider slot.
// Lane by lane the arithmetic is the scalar arithmetic, so the results do not change.
using Pair = double __attribute__((vector_size(16)));
using Mask = decltype(Pair{} < Pair{}); // a comparison's lanes: all ones or all zeros

Pair pairOf(const double* v, std::size_t k0, std::size_t k1) {
  return Pair{v[k0], v[k1]};
}

// Tridiagonal elimination (Thomas) for S series over m >= 3 knots. The reduced super-diagonal
// (factors) depends only on x: its chain, with 1 / p on it, is the slow part and runs once;
// each series' reduced right-hand side is a short multiply/add chain of its own beside it,
// kept in y2 on the way down and turned into the second derivatives on the way back. The
// expressions are those of the one-series sweep, so the results are the same bit for bit.
// Series go in pairs so that the divider, which 1 / p needs on time, is not crowded; with an
// odd count the spare lane divides 1 by the span and then stays 0.
template <std::size_t S>
void eliminate(std::span<const double> x, std::span<const std::span<const double>> ys,
               std::span<const std::span<double>> y2s, std::span<double> factors) {
  constexpr std::size_t kPairs = (S + 1) / 2;
  constexpr bool kSpare = S % 2 == 1;
  const std::size_t m = x.size();
  std::array<const double*, 2 * kPairs> y;
  std::array<double*, S> y2;
  for (std::size_t s = 0; s < S; ++s) {
    y[s] = ys[s].data();
    y2[s] = y2s[s].data();
  }
  // The spare lane reads the first series again and never leaves its lane.
  if constexpr (kSpare) y[S] = y[0];
  // Slopes of interval i of every series, with 1 / (x[i+1] - x[i-1]) in the spare lane.
  const auto slopes = [&](std::size_t i) {
    std::array<Pair, kPairs> slope;
    const double run = x[i + 1] - x[i];
    for (std::size_t p = 0; p < kPairs; ++p) {
      const bool spare = kSpare && p + 1 == kPairs;
      const Pair rise{y[2 * p][i + 1] - y[2 * p][i],
                      spare ? 1.0 : y[2 * p + 1][i + 1] - y[2 * p + 1][i]};
      slope[p] = rise / Pair{run, spare && i > 0 ? x[i + 1] - x[i - 1] : run};
    }
    return slope;
  };
  std::array<Pair, kPairs> slopeBefore = slopes(0), reduced{};
  if constexpr (kSpare) slopeBefore[kPairs - 1][1] = 0.0;
  double factor = 0.0;
  for (std::size_t i = 1; i + 1 < m; ++i) {
    std::array<Pair, kPairs> slopeAfter = slopes(i);
    double inverseSpan;
    if constexpr (kSpare) {
      inverseSpan = slopeAfter[kPairs - 1][1];
      slopeAfter[kPairs - 1][1] = 0.0;
    } else {
      inverseSpan = 1.0 / (x[i + 1] - x[i - 1]);
    }
    const double sig = (x[i] - x[i - 1]) * inverseSpan;
    const double inverseP = 1.0 / (sig * factor + 2.0);
    factor = (sig - 1.0) * inverseP;
    factors[i] = factor;
    for (std::size_t p = 0; p < kPairs; ++p) {
      reduced[p] =
          (6.0 * (slopeAfter[p] - slopeBefore[p]) * inverseSpan - sig * reduced[p]) * inverseP;
      y2[2 * p][i] = reduced[p][0];
      if (2 * p + 1 < S) y2[2 * p + 1][i] = reduced[p][1];
    }
    slopeBefore = slopeAfter;
  }
  std::array<double, S> next{}; // the natural end: 0
  for (std::size_t i = m - 1; i-- > 1;) {
    for (std::size_t s = 0; s < S; ++s) {
      next[s] = factors[i] * next[s] + y2[s][i];
      y2[s][i] = next[s];
    }
  }
}

// Interval k with x[k] <= at < x[k+1], clamped to the first and last intervals.
std::size_t findInterval(std::span<const double> x, std::size_t m, double at) {
  const auto last = x.begin() + static_cast<std::ptrdiff_t>(m);
  const auto it = std::upper_bound(x.begin() + 1, last - 1, at);
  return static_cast<std::size_t>(it - x.begin()) - 1;
}

// The interval of the next abscissa of a sweep that was in interval k (m >= 2 knots). Walking
// forward costs the number of knots passed, so a whole sweep is O(m + points).
std::size_t walkTo(std::span<const double> x, std::size_t k, double at) {
  const std::size_t m = x.size();
  if (at < x[k] && k > 0) return findInterval(x, m, at);
  while (k + 2 < m && at >= x[k + 1])
    ++k;
  return k;
}

// The cubic of interval [x[k], x[k+1]]; also used beyond the ends to extend the end cubics.
double intervalValue(std::span<const double> x, std::span<const double> y,
                     std::span<const double> y2, std::size_t k, double at) {
  const double h = x[k + 1] - x[k];
  const double b = (at - x[k]) / h;
  const double a = 1.0 - b;
  return a * y[k] + b * y[k + 1] +
         ((a * a * a - a) * y2[k] + (b * b * b - b) * y2[k + 1]) * (h * h) / 6.0;
}

// Grid samples handled per block: their abscissae and intervals fit in a few kilobytes.
constexpr std::size_t kBlock = 256;

// intervalValue for S series on the grid, a block of samples at a time. First the abscissae
// and the walk, so that the walk's branches wait on loads rather than on divisions and a
// mispredicted step costs little; then, free of branches, the weights of two samples at once
// and each series' combination of them.
template <std::size_t S>
bool evaluateBlocks(std::span<const double> x, std::span<const std::span<const double>> ys,
                    std::span<const std::span<const double>> y2s, double stepsPerUnit,
                    std::size_t first, std::size_t end, std::span<const std::span<double>> outs,
                    double largest) {
  std::array<const double*, S> y, y2;
  std::array<double*, S> out;
  for (std::size_t s = 0; s < S; ++s) {
    y[s] = ys[s].data();
    y2[s] = y2s[s].data();
    out[s] = outs[s].data();
  }
  std::array<double, kBlock> abscissa;
  std::array<std::size_t, kBlock> interval;
  // Both comparisons fail for NaN, and an infinity fails one: the lanes stay all ones only while
  // every value is finite and within ±largest.
  const Pair above{largest, largest};
  const Pair below = -above;
  Mask within = Pair{} == Pair{};
  std::size_t k = 0;
  for (std::size_t start = first; start < end; start += kBlock) {
    const std::size_t count = std::min(kBlock, end - start);
    for (std::size_t j = 0; j < count; j += 2) { // kBlock is even: room for an odd count's pair
      const auto i = static_cast<double>(start + j);
      const Pair at = Pair{i, i + 1.0} / stepsPerUnit;
      abscissa[j] = at[0];
      abscissa[j + 1] = at[1];
    }
    for (std::size_t j = 0; j < count; ++j)
      interval[j] = k = walkTo(x, k, abscissa[j]);
    for (std::size_t j = 0; j < count; j += 2) {
      const std::size_t j1 = std::min(j + 1, count - 1); // an odd last sample fills both lanes
      const std::size_t k0 = interval[j], k1 = interval[j1];
      const Pair at{abscissa[j], abscissa[j1]};
      const Pair left = pairOf(x.data(), k0, k1);
      const Pair h = pairOf(x.data(), k0 + 1, k1 + 1) - left;
      const Pair b = (at - left) / h;
      const Pair a = 1.0 - b;
      const Pair cubicA = a * a * a - a;
      const Pair cubicB = b * b * b - b;
      const Pair hh = h * h;
      for (std::size_t s = 0; s < S; ++s) {
        const Pair value =
            a * pairOf(y[s], k0, k1) + b * pairOf(y[s], k0 + 1, k1 + 1) +
            (cubicA * pairOf(y2[s], k0, k1) + cubicB * pairOf(y2[s], k0 + 1, k1 + 1)) * hh / 6.0;
        out[s][start + j] = value[0];
        out[s][start + j1] = value[1];
        within &= (value <= above) & (value >= below);
      }
    }
  }
  return within[0] != 0 && within[1] != 0;
}

} // namespace

void naturalSplineSecondDerivatives(std::span<const double> x, std::span<const double> y,
                                    std::span<double> y2) {
  const std::size_t m = std::min({x.size(), y.size(), y2.size()});
  std::vector<double> factors(m);
  const std::array<std::span<const double>, 1> ys{y};
  const std::array<std::span<double>, 1> y2s{y2};
  naturalSplineSecondDerivatives(x, ys, y2s, factors);
}

void naturalSplineSecondDerivatives(std::span<const double> x,
                                    std::span<const std::span<const double>> y,
                                    std::span<const std::span<double>> y2,
                                    std::span<double> factors) {
  const std::size_t count = std::min(y.size(), y2.size());
  y = y.first(count);
  y2 = y2.first(count);
  const std::size_t m = sharedKnots(std::min(x.size(), factors.size()), y, y2);
  if (m == 0) return;
  for (const auto& s : y2) {
    s[0] = 0.0;
    s[m - 1] = 0.0;
  }
  if (m < 3) return;
  x = x.first(m);
  for (std::size_t first = 0; first < count; first += kSplineBatch) {
    const std::size_t n = std::min(kSplineBatch, count - first);
    const auto ys = y.subspan(first, n);
    const auto y2s = y2.subspan(first, n);
    switch (n) {
    case 1:
      eliminate<1>(x, ys, y2s, factors);
      break;
    case 2:
      eliminate<2>(x, ys, y2s, factors);
      break;
    case 3:
      eliminate<3>(x, ys, y2s, factors);
      break;
    default:
      eliminate<4>(x, ys, y2s, factors);
      break;
    }
  }
}

double splineValue(std::span<const double> x, std::span<const double> y, std::span<const double> y2,
                   double at) {
  const std::size_t m = std::min({x.size(), y.size(), y2.size()});
  if (m == 0) return std::numeric_limits<double>::quiet_NaN();
  if (m == 1) return y[0];
  return intervalValue(x, y, y2, findInterval(x, m, at), at);
}

SequentialSpline::SequentialSpline(std::span<const double> x, std::span<const double> y,
                                   std::span<const double> y2) {
  const std::size_t m = std::min({x.size(), y.size(), y2.size()});
  x_ = x.first(m);
  y_ = y.first(m);
  y2_ = y2.first(m);
}

double SequentialSpline::operator()(double at) {
  const std::size_t m = x_.size();
  if (m == 0) return std::numeric_limits<double>::quiet_NaN();
  if (m == 1) return y_[0];
  interval_ = walkTo(x_, interval_, at);
  return intervalValue(x_, y_, y2_, interval_, at);
}

bool evaluateOnGrid(std::span<const double> x, std::span<const std::span<const double>> y,
                    std::span<const std::span<const double>> y2, double stepsPerUnit,
                    std::size_t first, std::size_t end, std::span<const std::span<double>> out,
                    double largest) {
  const std::size_t count = std::min({y.size(), y2.size(), out.size()});
  const std::size_t m = sharedKnots(x.size(), y.first(count), y2.first(count));
  for (const auto& o : out.first(count))
    end = std::min(end, o.size());
  if (count == 0 || first >= end) return true;
  if (m < 2) {
    // No knot: no value; one knot: its value everywhere.
    for (std::size_t s = 0; s < count; ++s)
      std::fill(out[s].begin() + static_cast<std::ptrdiff_t>(first),
                out[s].begin() + static_cast<std::ptrdiff_t>(end),
                m == 0 ? std::numeric_limits<double>::quiet_NaN() : y[s][0]);
    return m == 1 && std::all_of(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(count),
                                 [largest](const auto& s) { return std::abs(s[0]) <= largest; });
  }
  x = x.first(m);
  bool finite = true;
  for (std::size_t s = 0; s < count; s += kSplineBatch) {
    const std::size_t n = std::min(kSplineBatch, count - s);
    const auto ys = y.subspan(s, n);
    const auto y2s = y2.subspan(s, n);
    const auto outs = out.subspan(s, n);
    switch (n) {
    case 1:
      finite = evaluateBlocks<1>(x, ys, y2s, stepsPerUnit, first, end, outs, largest) && finite;
      break;
    case 2:
      finite = evaluateBlocks<2>(x, ys, y2s, stepsPerUnit, first, end, outs, largest) && finite;
      break;
    case 3:
      finite = evaluateBlocks<3>(x, ys, y2s, stepsPerUnit, first, end, outs, largest) && finite;
      break;
    default:
      finite = evaluateBlocks<4>(x, ys, y2s, stepsPerUnit, first, end, outs, largest) && finite;
      break;
    }
  }
  return finite;
}

} // namespace quelt::numeric
