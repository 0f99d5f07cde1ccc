/*
 * Boils a run down to per-channel facts: saturation, reading spacing and first reading come from
 * the run itself, the Norm and Pos levels from the caller's table. A channel that is not present
 * keeps the defaults of RunFacts.
 */
#include "quant/run_facts.h"

#include <algorithm>

namespace quelt::quant {

namespace {

// The mean spacing of the channel's readings, in minutes.
double readingInterval(const data::Run& run, int channel, double timeBase) {
  const auto times = run.times(channel);
  if (times.size() < 2) return 0;
  // n readings enclose n - 1 gaps: 61 readings over 1800 units at 2 seconds per unit give 1800 /
  // 60 * 2 / 60 = 1 minute.
  const double span = times.back() - times.front();
  return span / static_cast<double>(times.size() - 1) * timeBase / 60.0;
}

bool reachesSaturation(const data::Run& run, int channel, double saturation) {
  const auto values = run.values(channel);
  // A reading that is not a number compares false, so it never counts as saturated.
  return std::any_of(values.begin(), values.end(), [&](double v) { return v >= saturation; });
}

} // namespace

RunFacts factsOf(const data::Run& run, const std::array<bool, 4>& present, double saturation,
                 double timeBase, const pipeline::NormTable& levels) {
  RunFacts facts;
  for (int c = 0; c < 4; ++c) {
    const auto i = static_cast<std::size_t>(c);
    facts.present[i] = present[i];
    if (!present[i]) continue;
    facts.saturated[i] = reachesSaturation(run, c, saturation);
    facts.readingInterval[i] = readingInterval(run, c, timeBase);
    if (const auto times = run.times(c); !times.empty())
      facts.firstReading[i] = times.front() * timeBase / 60.0;
    facts.levels[i] = {levels[i].norm.value, levels[i].pos.value};
  }
  return facts;
}

} // namespace quelt::quant
