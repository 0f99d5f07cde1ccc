/*
 * Replaces rows that cannot be computed with NaN from end to end, so one infinite or NaN sample
 * costs the whole row its values.
 */
#include "pipeline/stage_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quelt::pipeline {

void makeUnknown(std::span<double> row) {
  std::fill(row.begin(), row.end(), std::numeric_limits<double>::quiet_NaN());
}

void keepFiniteOrUnknown(std::span<double> row) {
  if (!std::all_of(row.begin(), row.end(), [](double v) { return std::isfinite(v); }))
    makeUnknown(row);
}

bool usableDivisor(double x) {
  return std::isfinite(x) && x != 0.0;
}

} // namespace quelt::pipeline
