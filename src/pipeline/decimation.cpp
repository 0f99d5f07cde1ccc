/*
 * Thins the cropped run by a whole factor and differentiates the result. The factor and step are
 * worked out once, so the thinned samples and the slopes rest on the same spacing.
 */
#include "pipeline/decimation.h"

#include "numeric/array_ops.h"

#include <cmath>

namespace quelt::pipeline {

// The cap is tested before the cast, since a double beyond int's range can't be converted. A
// resolution of 5 s on a 2 s grid gives ratio 2.5, factor 2 and a step of 4 s.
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

data::Block decimate(const data::Block& cropped, int type, Decimation decimation) {
  if (type != DecimationType::Drop && type != DecimationType::Average) return cropped;
  const bool average = type == DecimationType::Average;
  const int m = cropped.count();
  // Integer division leaves out an incomplete last group: 10 samples at factor 3 give 3.
  data::Block out = data::Block::sized(m / decimation.factor, cropped.present);
  numeric::decimate(cropped.time, decimation.factor, average, out.time);
  for (int k = 0; k < data::kSeries; ++k)
    if (cropped.has(k))
      numeric::decimate(cropped.seriesRow(k), decimation.factor, average, out.seriesRow(k));
  return out;
}

data::Block differentiate(const data::Block& decimated, double step) {
  data::Block out = data::Block::sized(decimated.count(), decimated.present);
  out.time = decimated.time;
  // front() and back() below need at least one sample.
  if (decimated.count() == 0) return out;
  for (int k = 0; k < data::kSeries; ++k) {
    if (!decimated.has(k)) continue;
    const auto row = decimated.seriesRow(k);
    numeric::difference(row, step, row.front(), row.back(), out.seriesRow(k));
  }
  return out;
}

} // namespace quelt::pipeline
