#include "pipeline/filter_timing.h"

#include "data/limits.h"

#include <cmath>

namespace quelt::pipeline {

namespace {

// A sample count from a real: truncated, 0 for anything not above 0 (NaN included), at most cap.
int boundedCount(double value, int cap) {
  if (!(value > 0.0)) return 0;
  if (value >= static_cast<double>(cap)) return cap;
  return static_cast<int>(std::trunc(value));
}

} // namespace

int primingLength(double window, double interval, int order) {
  return boundedCount(window / interval * order / 4 + 100, data::kCapacity);
}

int filterDelaySamples(double window, double interval, int order) {
  if (order == 0) return 0;
  return boundedCount(window / interval * order / 8, 65535);
}

} // namespace quelt::pipeline
