#include "pipeline/stage_data.h"

#include <cmath>
#include <limits>

namespace quelt::pipeline {

PresentRows presentRows(int first, int last) {
  PresentRows r;
  for (int k = first; k < last; ++k)
    if (present(k)) r.rows[r.size++] = k + 1;
  return r;
}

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
