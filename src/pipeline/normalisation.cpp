/*
 * Finds each channel's Norm and Pos samples and scales its curve by the levels there. Times go
 * into the table first and are then turned into sample indexes, so computed and typed times take
 * the same path. The levels written to the table are in turn the divisors that normalise reads, so
 * they must be filled in before it runs.
 */
#include "pipeline/normalisation.h"

#include "numeric/array_ops.h"
#include "pipeline/stage_data.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quelt::pipeline {

namespace {

using data::kChannels;

// The decimated sample `minutes` after the crop start; the last sample when the data end
// sooner (or when the time is not a number).
int sampleAfter(double minutes, Decimation decimation, double interval, int n) {
  // Minutes become seconds, then grid samples, then decimated samples: 5 minutes at 0.5 s and
  // factor 10 give index 60.
  const double index = 60 * minutes / interval / decimation.factor;
  // Comparing before the cast keeps an index beyond the data from being converted; a negative time
  // counts as sample 0.
  if (n > index) return static_cast<int>(std::trunc(std::max(index, 0.0)));
  return std::max(n - 1, 0);
}

void scaleRow(std::span<const double> x, double divisor, double offset, std::span<double> row) {
  if (!usableDivisor(divisor)) {
    makeUnknown(row);
    return;
  }
  // The scaling as one linear map: with Norm 200 and Pos 600, a level of 300 becomes 300 / 400 -
  // 200 / 400 = 0.25.
  numeric::linearMap(x, 1 / divisor, -offset / divisor, row);
  keepFiniteOrUnknown(row);
}

} // namespace

int sampleAt(const data::Block& decimated, double time) {
  const int n = decimated.count();
  // No decimated samples: index 0, which holds nothing but zeros.
  if (n == 0) return 0;
  const auto& t = decimated.time;
  // A time between two samples takes the later one; a NaN time matches none and so gives the last
  // sample.
  const auto reached = std::find_if(t.begin(), t.end(), [time](double v) { return v >= time; });
  return reached == t.end() ? n - 1 : static_cast<int>(reached - t.begin());
}

void writeNormalisationTimes(const data::Block& decimated, double normTime, double posTime,
                             Decimation decimation, double interval, NormTable& table) {
  const int n = decimated.count();
  const int norm = sampleAfter(normTime, decimation, interval, n);
  const int pos = sampleAfter(posTime, decimation, interval, n);
  for (int c = 0; c < kChannels; ++c) {
    if (!decimated.has(c)) continue;
    NormRow& row = table[static_cast<std::size_t>(c)];
    // Row 0 of at() is the time and series c is row c + 1, which is why the levels are read with c
    // + 1.
    row.norm.time = decimated.at(0, norm);
    row.pos.time = decimated.at(0, pos);
  }
}

NormMarks normalisationSamples(const data::Block& decimated, const NormTable& table) {
  NormMarks marks{};
  for (int c = 0; c < kChannels; ++c) {
    const NormRow& row = table[static_cast<std::size_t>(c)];
    marks[static_cast<std::size_t>(c)] = {sampleAt(decimated, row.norm.time),
                                          sampleAt(decimated, row.pos.time)};
  }
  return marks;
}

void writeFlatness(const data::Block& derivative, const NormMarks& marks, SubNegTable& table) {
  const int n = derivative.count();
  for (int c = 0; c < kChannels; ++c) {
    if (!derivative.has(c)) continue;
    // subspan needs an offset no greater than the row's length; an offset equal to it sums nothing
    // and gives flatness 0.
    const auto slope = derivative.seriesRow(c).subspan(
        static_cast<std::size_t>(std::min(marks[static_cast<std::size_t>(c)].pos, n)));
    table[static_cast<std::size_t>(c)].flatness = std::accumulate(slope.begin(), slope.end(), 0.0);
  }
}

void writeNormalisationValues(const data::Block& decimated, const NormMarks& marks,
                              NormTable& table) {
  for (int c = 0; c < kChannels; ++c) {
    if (!decimated.has(c)) continue;
    const ChannelMarks& m = marks[static_cast<std::size_t>(c)];
    NormRow& row = table[static_cast<std::size_t>(c)];
    row.norm.value = decimated.at(c + 1, m.norm);
    row.pos.value = decimated.at(c + 1, m.pos);
  }
}

NormalisedRuns normalise(const data::Block& decimated, const NormTable& table) {
  // Both runs start as full copies, so the time and the series other than the scaled channels
  // carry over unchanged.
  NormalisedRuns out{decimated, decimated};
  for (int c = 0; c < kChannels; ++c) {
    if (!decimated.has(c)) continue;
    const NormRow& row = table[static_cast<std::size_t>(c)];
    const auto x = decimated.seriesRow(c);
    scaleRow(x, row.norm.value, 0.0, out.normalised.seriesRow(c));
    scaleRow(x, row.pos.value - row.norm.value, row.norm.value, out.relative.seriesRow(c));
  }
  return out;
}

} // namespace quelt::pipeline
