#include "pipeline/cropping.h"

#include <algorithm>
#include <cmath>

namespace quelt::pipeline {

namespace {

using data::Block;
using data::kChannels;

// The samples one channel keeps: zero-based first index and length.
struct Stretch {
  int first = 0;
  int length = 0;
};

// Sample number (from 1) of the first sample whose temperature is not below T; n + 1 when the
// temperature never gets there.
int startFromTemperature(std::span<const double> temperature, double startTemp) {
  const auto reached = std::find_if(temperature.begin(), temperature.end(),
                                    [startTemp](double t) { return !(t < startTemp); });
  return static_cast<int>(reached - temperature.begin()) + 1;
}

// The rows of the channels the run has, from their temperatures; the table's cells go no
// higher than n, so a start temperature never reached leaves one sample.
void fillAutomaticRows(const Block& filtered, double startTemp, CropTable& table) {
  const int n = filtered.count();
  for (int c = 0; c < kChannels; ++c) {
    if (!filtered.has(c)) continue;
    const int start =
        filtered.has(c + 4) ? startFromTemperature(filtered.seriesRow(c + 4), startTemp) : 1;
    table[static_cast<std::size_t>(c)] = {static_cast<double>(std::min(start, n)),
                                          static_cast<double>(n)};
  }
}

// A row of the table. Sample numbers are whole and count from 1; a Start below 1, a Stop below
// Start, or a Start past the data leaves the channel empty.
Stretch stretchOf(const CropRow& row, int n) {
  const double start = std::trunc(row.start);
  const double stop = std::trunc(row.stop);
  if (!(start >= 1) || !(stop >= start) || start > n) return {};
  const int first = static_cast<int>(start) - 1;
  const int last = static_cast<int>(std::min(stop, static_cast<double>(n))) - 1;
  return {first, last - first + 1};
}

} // namespace

double cropStartTime(const Block& filtered, const CropRow& row) {
  const Stretch s = stretchOf(row, filtered.count());
  return s.length == 0 ? 0.0 : filtered.time[static_cast<std::size_t>(s.first)];
}

Cropped cropRun(const Block& filtered, const CropSettings& settings) {
  Cropped result;
  result.table = settings.table;
  if (!settings.typed) fillAutomaticRows(filtered, settings.startTemp, result.table);

  const int n = filtered.count();
  std::array<Stretch, kChannels> stretches{};
  int m = 0;
  for (int c = 0; c < kChannels; ++c) {
    if (!filtered.has(c)) continue;
    stretches[static_cast<std::size_t>(c)] =
        stretchOf(result.table[static_cast<std::size_t>(c)], n);
    m = std::max(m, stretches[static_cast<std::size_t>(c)].length);
  }

  Block& out = result.block;
  out = Block::sized(m, filtered.present);
  // Every channel's cropped time axis starts at 0 minutes.
  std::copy_n(filtered.time.begin(), m, out.time.begin());
  for (int k = 0; k < data::kSeries; ++k) {
    if (!out.has(k)) continue;
    const Stretch s = stretches[static_cast<std::size_t>(k % kChannels)];
    // An empty channel stays 0.0; a shorter one repeats its last sample up to the common length.
    if (s.length == 0 || !filtered.has(k % kChannels)) continue;
    const auto from = filtered.seriesRow(k).subspan(static_cast<std::size_t>(s.first),
                                                    static_cast<std::size_t>(s.length));
    auto to = out.seriesRow(k);
    std::copy(from.begin(), from.end(), to.begin());
    std::fill(to.begin() + s.length, to.end(), from.back());
  }
  return result;
}

} // namespace quelt::pipeline
