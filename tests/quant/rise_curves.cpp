/*
 * Builds noisy sample curves from a shape function, with search settings and a logistic shape to
 * go with them. Seeded noise is averaged over a sliding window, rescaled and added to the shape to
 * make the level. The slope is differenced from that finished level, so it carries the same noise.
 */
#include "rise_curves.h"

#include <cmath>
#include <numbers>
#include <random>

namespace quelt::quant::test {

namespace {

// Standard normal numbers from the raw generator (Box-Muller), the same on every library.
std::vector<double> normalNoise(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  // The added half keeps the result strictly between 0 and 1, so the logarithm below never
  // receives 0.
  const auto uniform = [&] { return (static_cast<double>(random()) + 0.5) / 4294967296.0; };
  std::vector<double> out(n);
  for (std::size_t i = 0; i < n; i += 2) {
    const double r = std::sqrt(-2.0 * std::log(uniform()));
    const double angle = 2.0 * std::numbers::pi * uniform();
    out[i] = r * std::cos(angle);
    if (i + 1 < n) out[i + 1] = r * std::sin(angle);
  }
  return out;
}

} // namespace

SyntheticCurve::SyntheticCurve(const std::function<double(double)>& shape, double noise,
                               unsigned seed)
    : time(kSamples), level(kSamples), slope(kSamples) {
  constexpr int kSmoothing = 10; // one minute
  // Each sample averages itself and the nine values after it: sample 599 reads up to index 608,
  // hence the extra values.
  const std::vector<double> white = normalNoise(kSamples + kSmoothing, seed);
  for (int i = 0; i < kSamples; ++i) {
    time[static_cast<std::size_t>(i)] = i * kStepMinutes;
    double sum = 0;
    for (int k = 0; k < kSmoothing; ++k)
      sum += white[static_cast<std::size_t>(i + k)];
    // The mean of ten normal numbers has a tenth of their variance.
    level[static_cast<std::size_t>(i)] =
        shape(i * kStepMinutes) + noise * sum / std::sqrt(static_cast<double>(kSmoothing));
  }
  for (int i = 0; i < kSamples; ++i) {
    // Inner samples use both neighbours, 12 s apart; the first and last have only one, 6 s away.
    // The 60 makes the slope per second.
    const int lo = i > 0 ? i - 1 : i, hi = i + 1 < kSamples ? i + 1 : i;
    slope[static_cast<std::size_t>(i)] =
        (level[static_cast<std::size_t>(hi)] - level[static_cast<std::size_t>(lo)]) /
        ((hi - lo) * kStepMinutes * 60.0);
  }
}

SearchSettings riseSettings() {
  SearchSettings s;
  s.normTime = 5.0;
  s.posTime = 60.0;
  s.width = 20;
  return s;
}

double logistic(double t, double centre, double width, double height) {
  return height / (1.0 + std::exp(-(t - centre) / width));
}

} // namespace quelt::quant::test
