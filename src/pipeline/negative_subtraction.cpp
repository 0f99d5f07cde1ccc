#include "pipeline/negative_subtraction.h"

#include "pipeline/stage_data.h"

#include <cmath>
#include <limits>

namespace quelt::pipeline {

namespace {

namespace Channel = data::Channel;
using data::Block;

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
constexpr std::array kCorrected{Channel::A, Channel::B, Channel::NB};

// What one channel's correction needs, taken before any channel changes.
struct Correction {
  int channel = 0;
  double factor = 1.0;
  double reference = 0; // Proportional: g[ns_c]; Normalized/Relative: g[ns_NA]
  double level = 0;     // Normalized/Relative: x_c[ns_c]
};

// x[ps] / x[ns] − 1: the relative rise of a channel between its Norm and Pos samples.
double relativeRise(const Block& run, int channel, const NormMarks& marks) {
  const ChannelMarks& m = marks[static_cast<std::size_t>(channel)];
  const double norm = run.at(channel + 1, m.norm);
  if (!usableDivisor(norm)) return kUnknown;
  return run.at(channel + 1, m.pos) / norm - 1;
}

// "Relative": the reference channel's rise over that of NB. NB is its own reference, so its
// factor is 1 whatever its rise.
double relativeFactor(const Block& run, int channel, const NormMarks& marks) {
  if (channel == Channel::NB) return 1.0;
  const double negativeRise = relativeRise(run, Channel::NB, marks);
  if (!usableDivisor(negativeRise)) return kUnknown;
  return relativeRise(run, Channel::B, marks) / negativeRise;
}

double computedFactor(const Block& run, int channel, int mode, const NormMarks& marks) {
  const int referenceChannel = channel == Channel::NB ? Channel::NB : Channel::B;
  if (mode == SubtractNeg::Relative && run.has(referenceChannel) && run.has(Channel::NB)) {
    const double f = relativeFactor(run, channel, marks);
    return std::isfinite(f) ? f : kUnknown;
  }
  return 1.0;
}

Correction correctionFor(const Block& run, int channel, int mode, bool factorsTyped,
                         const NormMarks& marks, SubNegTable& table) {
  const int ownNorm = marks[static_cast<std::size_t>(channel)].norm;
  const int negativeNorm = marks[Channel::NA].norm;
  double& factor = table[static_cast<std::size_t>(channel)].factor;
  if (!factorsTyped) factor = computedFactor(run, channel, mode, marks);
  Correction c;
  c.channel = channel;
  c.factor = factor;
  c.level = run.at(channel + 1, ownNorm);
  c.reference = run.at(Channel::NA + 1, mode == SubtractNeg::Proportional ? ownNorm : negativeNorm);
  return c;
}

// x ← x / ((g / g[ns_c] − 1) × f + 1): the channel divided by the negative's scaled ratio.
void divideByNegative(std::span<double> x, std::span<const double> g, const Correction& c) {
  for (std::size_t i = 0; i < x.size(); ++i)
    x[i] = x[i] / ((g[i] / c.reference - 1) * c.factor + 1);
}

// x ← x − f × E, E = x[ns_c] × (g / g[ns_NA] − 1) as the linear map a·g + b.
void subtractExcursion(std::span<double> x, std::span<const double> g, const Correction& c) {
  const double a = c.level / c.reference;
  const double b = -c.level;
  for (std::size_t i = 0; i < x.size(); ++i)
    x[i] -= c.factor * (a * g[i] + b);
}

void apply(Block& run, int mode, const Correction& c) {
  const auto x = run.seriesRow(c.channel);
  const std::span<const double> g = run.seriesRow(Channel::NA);
  if (!usableDivisor(c.reference) || !std::isfinite(c.factor)) {
    makeUnknown(x);
    return;
  }
  if (mode == SubtractNeg::Proportional)
    divideByNegative(x, g, c);
  else
    subtractExcursion(x, g, c);
  keepFiniteOrUnknown(x);
}

} // namespace

void subtractNegative(Block& decimated, int mode, bool factorsTyped, const NormMarks& marks,
                      SubNegTable& table) {
  if (mode != SubtractNeg::Normalized && mode != SubtractNeg::Relative &&
      mode != SubtractNeg::Proportional)
    return;
  if (!decimated.has(Channel::NA)) return;

  // NA's row never changes, and every factor and level is taken before any channel does, so
  // each channel is corrected from the data as they were.
  std::array<Correction, kCorrected.size()> corrections{};
  std::array<bool, kCorrected.size()> chosen{};
  for (std::size_t j = 0; j < kCorrected.size(); ++j) {
    if (!decimated.has(kCorrected[j])) continue;
    corrections[j] = correctionFor(decimated, kCorrected[j], mode, factorsTyped, marks, table);
    chosen[j] = true;
  }
  for (std::size_t j = 0; j < kCorrected.size(); ++j)
    if (chosen[j]) apply(decimated, mode, corrections[j]);
}

} // namespace quelt::pipeline
