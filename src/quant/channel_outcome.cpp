#include "quant/channel_outcome.h"

#include <cmath>

namespace quelt::quant {

namespace {

std::span<const double> rowOf(const data::Block& block, int r) {
  return block.row(r);
}

bool isPeakMethod(int method) {
  return method == Method::LinearIntercept || method == Method::DifferentialPeak;
}

// The baseline threshold (counts) in the units of the curve the method searches.
double levelValue(int method, double counts, const ChannelLevels& levels) {
  if (method == Method::NormalizedValue) return counts * (1.0 / levels.norm);
  const double span = levels.pos - levels.norm;
  return counts * (1.0 / span) + (-levels.norm / span);
}

std::optional<double> thresholdFor(int method, const RiseEvidence& e, const ChannelLevels& l) {
  if (e.call != Call::Positive) return std::nullopt;
  if (isPeakMethod(method)) return e.peak.threshold;
  return levelValue(method, e.threshold, l);
}

// The TTP of the rise for the method: the crossing of the threshold for the level methods, the
// steepest point (or its tangent) for the peak methods.
ChannelResult ttpOfRise(const ProcessedBlocks& b, int channel, const SearchSettings& s,
                        const RiseEvidence& e, double baseline) {
  switch (s.method) {
  case Method::LinearIntercept: {
    const bool sample = s.actualGain || !e.peak.fitted;
    const double slope = sample ? b.diff.at(channel + 1, e.peak.index) : e.peak.height;
    // The artefact rules meet the baseline where the rise leaves it: a drift, or a deviant
    // reading at Norm Time, moves the Norm value.
    const bool own = s.artefactRules && std::isfinite(e.footLevel);
    return tangentToBaseline(b, channel, e.peak.index, slope, own ? e.footLevel : baseline);
  }
  case Method::DifferentialPeak:
    return {Curve::Differentiated, e.peak.index, std::nullopt, e.peak.index};
  case Method::NormalizedValue:
    return {Curve::Normalised, e.crossing, std::nullopt, std::nullopt};
  default:
    return {Curve::Relative, e.crossing, std::nullopt, std::nullopt};
  }
}

bool ttpDefined(const ProcessedBlocks& b, const ChannelResult& r, int channel) {
  return r.index && r.curve && std::isfinite(b.of(*r.curve).at(channel + 1, *r.index));
}

// A TTP found with a typed Value that does not belong to the sustained rise.
bool outsideRise(const ChannelResult& r, const RiseEvidence& e) {
  if (!r.index) return false;
  if (e.call == Call::Negative) return true;
  if (e.call != Call::Positive) return false;
  const int event = r.peak ? *r.peak : *r.index;
  return event < e.foot || event > e.end;
}

bool atWindowStart(const ProcessedBlocks& b, const ChannelResult& r, const RiseEvidence& e) {
  if (!r.index || !r.curve) return false;
  const data::Block& block = b.of(*r.curve);
  if (e.windowFirst < 0 || e.windowFirst >= block.count()) return false;
  return block.at(0, *r.index) <= block.at(0, e.windowFirst);
}

// The channel's own negative control: NA for A, NB for B.
FlagSet runFlags(const ProcessedBlocks& b, const RunFacts& facts, int channel,
                 const SearchSettings& s) {
  FlagSet flags;
  if (facts.saturated[static_cast<std::size_t>(channel)]) flags.add(Flag::Saturated);
  // The grid starts at time 0: before a late first reading it holds that reading, which the
  // search would take for a baseline.
  if (facts.firstReading[static_cast<std::size_t>(channel)] > s.normTime)
    flags.add(Flag::TimeNotFromZero);
  const int control = channel + 2;
  if (facts.present[static_cast<std::size_t>(control)] &&
      assessChannel(b, facts, control, s).call == Call::Positive)
    flags.add(Flag::NegativeControlPositive);
  return flags;
}

// The time of the found sample, where the channel's cursor goes.
ChannelOutcome withTtp(const ProcessedBlocks& b, ChannelOutcome out) {
  const ChannelResult& r = out.result;
  if (r.index && r.curve) out.ttp = b.of(*r.curve).at(0, *r.index);
  return out;
}

} // namespace

ChannelCurves channelCurves(const ProcessedBlocks& blocks, int channel) {
  return {rowOf(blocks.decim, 0), rowOf(blocks.decim, channel + 1),
          rowOf(blocks.diff, channel + 1)};
}

RiseEvidence assessChannel(const ProcessedBlocks& blocks, const RunFacts& facts, int channel,
                           const SearchSettings& settings) {
  return assessRise(channelCurves(blocks, channel), settings,
                    facts.readingInterval[static_cast<std::size_t>(channel)]);
}

std::optional<double> autoThreshold(const ProcessedBlocks& blocks, const RunFacts& facts,
                                    int channel, const SearchSettings& settings) {
  if (!facts.present[static_cast<std::size_t>(channel)]) return std::nullopt;
  return thresholdFor(settings.method, assessChannel(blocks, facts, channel, settings),
                      facts.levels[static_cast<std::size_t>(channel)]);
}

ChannelOutcome findChannelOutcome(const ProcessedBlocks& blocks, const RunFacts& facts, int channel,
                                  const SearchSettings& settings) {
  if (!facts.present[static_cast<std::size_t>(channel)])
    return findChannelOutcome(blocks, facts, channel, settings, {});
  return findChannelOutcome(blocks, facts, channel, settings,
                            assessChannel(blocks, facts, channel, settings));
}

ChannelOutcome findChannelOutcome(const ProcessedBlocks& blocks, const RunFacts& facts, int channel,
                                  const SearchSettings& settings, const RiseEvidence& e,
                                  const std::optional<WindowPeak>* windowPeak) {
  ChannelOutcome out;
  const auto c = static_cast<std::size_t>(channel);
  if (!facts.present[c]) {
    out.flags.add(Flag::NoChannel);
    return out;
  }
  out.call = e.call;
  out.snr = e.snr;
  out.flags = e.flags;
  out.flags |= runFlags(blocks, facts, channel, settings);
  const double baseline = facts.levels[c].norm;

  if (!settings.autoThreshold) {
    out.result = findTtp(blocks, channel, settings, baseline, windowPeak);
    out.threshold = settings.value;
    if (outsideRise(out.result, e)) out.flags.add(Flag::NoisePeak);
    if (atWindowStart(blocks, out.result, e)) out.flags.add(Flag::TtpAtWindowStart);
    return withTtp(blocks, out);
  }

  if (e.call != Call::Positive) return out;
  out.result = ttpOfRise(blocks, channel, settings, e, baseline);
  out.threshold = thresholdFor(settings.method, e, facts.levels[c]);
  if (!ttpDefined(blocks, out.result, channel)) {
    // The method's own curve cannot carry the TTP (a zero divisor, or a tangent that never
    // meets an undefined baseline).
    out.result.index.reset();
    out.call = Call::Invalid;
    out.flags.add(Flag::UndefinedCurve);
  }
  return withTtp(blocks, out);
}

std::optional<double> foundTtp(const ChannelOutcome& outcome) {
  return outcome.ttp;
}

} // namespace quelt::quant
