/*
 * Thins, differentiates, scales and subtracts runs of samples in spans the caller owns. The spans'
 * lengths bound each loop, so output past the computed count keeps its old values. The functions
 * hold no state and do not call each other.
 */
#include "numeric/array_ops.h"

#include <algorithm>

namespace quelt::numeric {

std::size_t decimate(std::span<const double> x, int factor, bool average, std::span<double> y) {
  if (factor < 1) return 0;
  const auto f = static_cast<std::size_t>(factor);
  // Ten samples with factor 3 give three groups; the tenth is dropped.
  const std::size_t count = std::min(x.size() / f, y.size());
  for (std::size_t i = 0; i < count; ++i) {
    const auto group = x.subspan(i * f, f);
    if (average) {
      double sum = 0.0;
      for (const double v : group)
        sum += v;
      y[i] = sum / static_cast<double>(f);
    } else {
      y[i] = group[0];
    }
  }
  return count;
}

void difference(std::span<const double> x, double dt, double before, double after,
                std::span<double> y) {
  const std::size_t n = std::min(x.size(), y.size());
  const double span = 2.0 * dt;
  if (y.data() == x.data()) {
    // In place: x[i] is read before y[i] is written and x[i - 1] is carried along.
    double previous = before;
    for (std::size_t i = 0; i < n; ++i) {
      const double current = x[i];
      // The test is against x.size(), not n: with five inputs and three outputs, y[2] still uses
      // x[3] rather than after.
      const double next = i + 1 < x.size() ? x[i + 1] : after;
      y[i] = (next - previous) / span;
      previous = current;
    }
    return;
  }
  if (n == 0) return;
  // The ends, then the samples between them in a loop the compiler may run several at a time.
  const std::size_t last = x.size() - 1;
  // A single sample has no neighbours, so it becomes (after - before) / span.
  y[0] = ((last > 0 ? x[1] : after) - before) / span;
  // Skipped when y ends before the last sample, or when that sample is y[0], already written.
  if (n > last && last > 0) y[last] = (after - x[last - 1]) / span;
  // Stopping before last keeps x[i + 1] inside x.
  for (std::size_t i = 1; i < std::min(n, last); ++i)
    y[i] = (x[i + 1] - x[i - 1]) / span;
}

void linearMap(std::span<const double> x, double a, double b, std::span<double> y) {
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i)
    y[i] = a * x[i] + b;
}

void arrayDifference(std::span<const double> x, std::span<const double> y, std::span<double> z) {
  const std::size_t n = std::min({x.size(), y.size(), z.size()});
  for (std::size_t i = 0; i < n; ++i)
    z[i] = x[i] - y[i];
}

} // namespace quelt::numeric
