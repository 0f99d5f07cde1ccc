#include "pipeline/decimation.h"

#include "data/data_store.h"
#include "numeric/array_ops.h"
#include "pipeline/stage_data.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quelt::pipeline {

namespace {

using data::croppedData;
using data::decimData;

// Samples a previous analysis left in decimData are not rebuilt by a shorter decimation.
void clearPreviousDecimation() {
  const int previous = sampleCount(decimData);
  for (int r = 0; r < data::kRows; ++r) {
    const auto row = samples(decimData, r, previous);
    std::fill(row.begin(), row.end(), 0.0);
  }
}

} // namespace

Decimation decimationFor(int type, double resolution, double interval) {
  if (type != DecimationType::Drop && type != DecimationType::Average) return {1, interval};
  const double ratio = resolution / interval;
  int factor = 1;
  if (ratio >= data::kCapacity)
    factor = data::kCapacity; // nothing longer can be decimated
  else if (ratio >= 1)
    factor = static_cast<int>(std::trunc(ratio));
  return {factor, interval * factor};
}

void decimateCropped(int type, Decimation decimation) {
  if (type != DecimationType::Drop && type != DecimationType::Average) {
    data::copy(croppedData, decimData);
    return;
  }
  const bool average = type == DecimationType::Average;
  const int m = sampleCount(croppedData);
  clearPreviousDecimation();
  for (int r = 0; r < data::kRows; ++r) {
    if (r > 0 && !present(r - 1)) continue;
    numeric::decimate(std::as_const(croppedData).row(r).first(static_cast<std::size_t>(m)),
                      decimation.factor, average, decimData.writable(r, m / decimation.factor));
  }
  decimData.count = m / decimation.factor;
}

void differentiate(double step) {
  const int n = sampleCount(decimData);
  if (n == 0) return;
  for (int k = 0; k < data::kSeries; ++k) {
    if (!present(k)) continue;
    const auto row = samples(std::as_const(decimData), k + 1, n);
    numeric::difference(row, step, row.front(), row.back(), samples(data::diffData, k + 1, n));
  }
}

} // namespace quelt::pipeline
