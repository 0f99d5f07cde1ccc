#pragma once

#include <cstddef>
#include <span>

namespace quelt::numeric {

// None of these allocate.

// x.size() / factor samples (a trailing partial group is dropped, and no more than y.size()):
// the first sample of each group of factor, or the group's mean. Returns the number written.
// factor < 1 writes nothing.
std::size_t decimate(std::span<const double> x, int factor, bool average, std::span<double> y);

// y[i] = (x[i+1] - x[i-1]) / (2 dt), with x[-1] = before and x[n] = after. y may be x (but not
// partly overlap it). Writes min(x.size(), y.size()) samples.
void difference(std::span<const double> x, double dt, double before, double after,
                std::span<double> y);

// y[i] = a * x[i] + b over the shorter span. y may be x.
void linearMap(std::span<const double> x, double a, double b, std::span<double> y);

// z[i] = x[i] - y[i] over the shortest span. z may be x or y.
void arrayDifference(std::span<const double> x, std::span<const double> y, std::span<double> z);

} // namespace quelt::numeric
