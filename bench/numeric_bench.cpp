// Numeric layer at the sizes of a full run: 8 series of 32,000 samples.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <span>
#include <vector>

#include "numeric/array_ops.h"
#include "numeric/iir_filter.h"
#include "numeric/peak_detector.h"
#include "numeric/spline.h"

namespace {

using namespace quelt::numeric;

constexpr std::size_t kSeries = 8;
constexpr std::size_t kSamples = 32000;

// The same n and seed give the same samples on each run, so timings compare like with like. The
// slow wave repeats about every 4,400 samples (2π × 700) and the fast one about every 251, so
// 32,000 samples hold some seven slow swings under unit noise.
std::vector<double> signal(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i);
    x[i] = 1000.0 + 400.0 * std::sin(t / 700.0) + 30.0 * std::sin(t / 40.0) + noise(random);
  }
  return x;
}

// Uneven acquisition times resampled onto an even grid: second derivatives, then a forward sweep.
void resampleSeries(benchmark::State& state) {
  std::mt19937 random(1);
  std::uniform_real_distribution<double> jitter(0.8, 1.2);
  std::vector<std::vector<double>> times(kSeries), values(kSeries);
  for (std::size_t s = 0; s < kSeries; ++s) {
    double t = 0;
    // Adding before storing puts the first knot at 0.8 to 1.2 rather than 0. Each step is
    // positive, so the knots strictly increase, and the jitter accumulates along the series.
    for (std::size_t i = 0; i < kSamples; ++i)
      times[s].push_back(t += jitter(random));
    values[s] = signal(kSamples, static_cast<unsigned>(s));
  }
  std::vector<double> y2(kSamples), out(kSamples);
  for (auto _ : state) {
    for (std::size_t s = 0; s < kSeries; ++s) {
      // y2 is one buffer shared by all the series: it has to be refilled here before the sweep, or
      // the spline would combine this series with the previous one's derivatives.
      naturalSplineSecondDerivatives(times[s], values[s], y2);
      SequentialSpline spline(times[s], values[s], y2);
      // Dividing by kSamples, not kSamples - 1, keeps the last query one step short of the last
      // knot; the first query, 0, falls before the first knot.
      const double step = times[s].back() / static_cast<double>(kSamples);
      for (std::size_t i = 0; i < kSamples; ++i)
        out[i] = spline(step * static_cast<double>(i));
      // Makes the results count as used, so the compiler cannot drop the sweep.
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kSeries * kSamples));
}
BENCHMARK(resampleSeries)->Unit(benchmark::kMillisecond);

// The two halves of the above, one series each, to see where the time goes.
void splineSecondDerivatives(benchmark::State& state) {
  std::vector<double> t(kSamples), y2(kSamples);
  // Uneven but still increasing knots: neighbouring sines differ by at most 0.96, so the spacing
  // stays between about 0.71 and 1.29.
  for (std::size_t i = 0; i < kSamples; ++i)
    t[i] = static_cast<double>(i) + 0.3 * std::sin(static_cast<double>(i));
  const auto y = signal(kSamples, 5);
  for (auto _ : state) {
    naturalSplineSecondDerivatives(t, y, y2);
    benchmark::DoNotOptimize(y2.data());
  }
}
BENCHMARK(splineSecondDerivatives)->Unit(benchmark::kMicrosecond);

void sequentialSplineSweep(benchmark::State& state) {
  std::vector<double> t(kSamples), y2(kSamples), out(kSamples);
  for (std::size_t i = 0; i < kSamples; ++i)
    t[i] = static_cast<double>(i) + 0.3 * std::sin(static_cast<double>(i));
  const auto y = signal(kSamples, 5);
  // Solved once, ahead of the timed loop, so that only the sweep is measured.
  naturalSplineSecondDerivatives(t, y, y2);
  for (auto _ : state) {
    // A new spline each iteration, because the queries start again from 0 after the previous sweep
    // reached the far end.
    SequentialSpline spline(t, y, y2);
    // The factor 0.999 keeps the queries within the knots: the last is 0.999 × 31,999, about
    // 31,967, against a last knot near 31,999.
    for (std::size_t i = 0; i < kSamples; ++i)
      out[i] = spline(0.999 * static_cast<double>(i));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(sequentialSplineSweep)->Unit(benchmark::kMicrosecond);

void besselFilterSeries(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  std::vector<std::vector<double>> series;
  for (std::size_t s = 0; s < kSeries; ++s)
    series.push_back(signal(kSamples, 10 + static_cast<unsigned>(s)));
  std::vector<double> out(kSamples);
  auto filter = IirFilter::lowPass(order);
  // The null test comes first, so the design is only tried on a filter that exists. Either failure
  // ends the benchmark before its loop.
  if (!filter || !filter->designBessel(1.0, 1.0 / 120.0, 0.0)) {
    state.SkipWithError("design failed");
    return;
  }
  for (auto _ : state) {
    for (const auto& x : series) {
      // One designed filter serves all the series; without the reset, the end of one series would
      // carry over into the start of the next.
      filter->reset();
      filter->filter(x, out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kSeries * kSamples));
}
BENCHMARK(besselFilterSeries)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

void detectPeaksSeries(benchmark::State& state) {
  const auto x = signal(kSamples, 99);
  for (auto _ : state) {
    auto peaks = detectPeaks(x, 0.0, 50);
    benchmark::DoNotOptimize(peaks.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kSamples));
}
BENCHMARK(detectPeaksSeries)->Unit(benchmark::kMillisecond);

// Designing is done once per analysis, but should not be noticeable either.
void designBessel20(benchmark::State& state) {
  auto filter = IirFilter::lowPass(20);
  for (auto _ : state)
    benchmark::DoNotOptimize(filter->designBessel(1.0, 0.01, 0.0));
}
BENCHMARK(designBessel20)->Unit(benchmark::kMicrosecond);

// The loader's resampling of a run with one time column: A, B and temperature over the same
// 32,000 knots onto a grid of 30,400 samples.
void resampleOneTimeColumn(benchmark::State& state) {
  std::mt19937 random(2);
  std::uniform_real_distribution<double> jitter(0.45, 0.55);
  std::vector<double> t;
  // Each knot is moved by at most 0.05 from its own multiple of 0.5, so the jitter does not add up
  // and the spacing stays between 0.4 and 0.6. The first knot is exactly 0.
  for (std::size_t i = 0; i < kSamples; ++i)
    t.push_back(static_cast<double>(i) * 0.5 + (i == 0 ? 0.0 : jitter(random) - 0.5));
  const std::vector<std::vector<double>> values{signal(kSamples, 21), signal(kSamples, 22),
                                                signal(kSamples, 23)};
  // Grid samples per unit of time: index 30,399 divided by q gives back the last knot, so the grid
  // runs from the first knot to the last. With t.back() near 15,999.5, q is about 1.9.
  const double q = 30399.0 / t.back();
  const std::size_t end = 30400;
  std::vector<double> y2(kSamples);
  std::vector<std::vector<double>> out(3, std::vector<double>(end));
  for (auto _ : state) {
    for (std::size_t s = 0; s < 3; ++s) {
      // The knots are shared by the three columns, but the derivatives also depend on the values,
      // so they are solved again for each.
      naturalSplineSecondDerivatives(t, values[s], y2);
      SequentialSpline spline(t, values[s], y2);
      for (std::size_t i = 0; i < end; ++i)
        out[s][i] = spline(static_cast<double>(i) / q);
    }
    benchmark::DoNotOptimize(out[2].data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(3 * end));
}
BENCHMARK(resampleOneTimeColumn)->Unit(benchmark::kMicrosecond);

// The search's window of 240 samples on a large level.
void detectPeaksWide(benchmark::State& state) {
  auto x = signal(kSamples, 98);
  // Lifts the level from about 1,000 to 21,000 and leaves the waves and noise as they were.
  for (double& v : x)
    v += 20000.0;
  for (auto _ : state) {
    auto peaks = detectPeaks(x, 0.0, 240);
    benchmark::DoNotOptimize(peaks.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kSamples));
}
BENCHMARK(detectPeaksWide)->Unit(benchmark::kMillisecond);

// The analysis's derivative: four series of 30,252 samples differenced in place (Arg 0) or into
// a second row (Arg 1).
void differenceSeries(benchmark::State& state) {
  constexpr std::size_t n = 30252;
  std::vector<std::vector<double>> rows;
  for (unsigned s = 0; s < 4; ++s)
    rows.push_back(signal(n, 40 + s));
  std::vector<double> out(n);
  const bool inPlace = state.range(0) == 0;
  for (auto _ : state) {
    // In place, each pass overwrites its row, so the next iteration differences the previous
    // result; with a second row the input stays the same throughout.
    for (auto& row : rows) {
      std::span<double> y = inPlace ? std::span<double>(row) : std::span<double>(out);
      difference(row, 0.5, row.front(), row.back(), y);
      benchmark::DoNotOptimize(y.data());
      // Has the compiler treat memory as read here, so the stores into y are really made in every
      // pass.
      benchmark::ClobberMemory();
    }
  }
}
BENCHMARK(differenceSeries)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
