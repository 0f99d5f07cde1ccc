#include "pipeline/negative_subtraction.h"

#include "data/data_store.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "pipeline/stage_data.h"

#include <cmath>
#include <limits>

namespace quelt::pipeline {

namespace {

using data::decimData;
namespace Channel = data::Channel;
namespace MP = panel::MainPanel;

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
constexpr std::array kCorrected{Channel::A, Channel::B, Channel::NB};

// What one channel's correction needs, taken before any channel changes.
struct Correction {
  int channel = 0;
  double factor = 1.0;
  double reference = 0; // Proportional: g[ns_c]; Normalized/Relative: g[ns_NA]
  double level = 0;     // Normalized/Relative: x_c[ns_c]
};

double sample(int channel, int i) {
  return decimData.at(channel + 1, i);
}

// x[ps] / x[ns] − 1: the relative rise of a channel between its Norm and Pos samples.
double relativeRise(int channel, const NormMarks& marks) {
  const ChannelMarks& m = marks[static_cast<std::size_t>(channel)];
  const double norm = sample(channel, m.norm);
  if (!usableDivisor(norm)) return kUnknown;
  return sample(channel, m.pos) / norm - 1;
}

// "Relative": the reference channel's rise over that of NB. NB is its own reference, so its
// factor is 1 whatever its rise.
double relativeFactor(int channel, const NormMarks& marks) {
  if (channel == Channel::NB) return 1.0;
  const double negativeRise = relativeRise(Channel::NB, marks);
  if (!usableDivisor(negativeRise)) return kUnknown;
  return relativeRise(Channel::B, marks) / negativeRise;
}

double factorFor(int channel, int mode, bool factorsTyped, const NormMarks& marks) {
  if (factorsTyped)
    return panel::cellValue(panel::mainpanel, MP::SubNegTable, SubNegColumn::Factor, channel + 1);
  const int referenceChannel = channel == Channel::NB ? Channel::NB : Channel::B;
  if (mode == SubtractNeg::Relative && present(referenceChannel) && present(Channel::NB)) {
    const double f = relativeFactor(channel, marks);
    return std::isfinite(f) ? f : kUnknown;
  }
  return 1.0;
}

Correction correctionFor(int channel, int mode, bool factorsTyped, const NormMarks& marks) {
  const int ownNorm = marks[static_cast<std::size_t>(channel)].norm;
  const int negativeNorm = marks[Channel::NA].norm;
  Correction c;
  c.channel = channel;
  c.factor = factorFor(channel, mode, factorsTyped, marks);
  c.level = sample(channel, ownNorm);
  c.reference = sample(Channel::NA, mode == SubtractNeg::Proportional ? ownNorm : negativeNorm);
  if (!factorsTyped)
    panel::setCellValue(panel::mainpanel, MP::SubNegTable, SubNegColumn::Factor, channel + 1,
                        c.factor);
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

void apply(int mode, const Correction& c, int n) {
  const auto x = samples(decimData, c.channel + 1, n);
  const std::span<const double> g = samples(decimData, Channel::NA + 1, n);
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

void subtractNegative(int mode, bool factorsTyped, const NormMarks& marks) {
  if (mode != SubtractNeg::Normalized && mode != SubtractNeg::Relative &&
      mode != SubtractNeg::Proportional)
    return;
  if (!present(Channel::NA)) return;

  // NA's row never changes, and every factor and level is taken before any channel does, so
  // each channel is corrected from the data as they were.
  std::array<Correction, kCorrected.size()> corrections{};
  std::array<bool, kCorrected.size()> chosen{};
  for (std::size_t j = 0; j < kCorrected.size(); ++j) {
    if (!present(kCorrected[j])) continue;
    corrections[j] = correctionFor(kCorrected[j], mode, factorsTyped, marks);
    chosen[j] = true;
  }
  const int n = sampleCount(decimData);
  for (std::size_t j = 0; j < kCorrected.size(); ++j)
    if (chosen[j]) apply(mode, corrections[j], n);
}

} // namespace quelt::pipeline
