#include "quant/method_ttps.h"

namespace quelt::quant {

namespace {

bool isPeakMethod(int method) {
  return method == Method::LinearIntercept || method == Method::DifferentialPeak;
}

bool valueFits(int selected, int method) {
  return selected == method || (isPeakMethod(selected) && isPeakMethod(method));
}

} // namespace

SearchSettings settingsForMethod(const SearchSettings& selected, int method) {
  SearchSettings s = selected;
  s.method = method;
  if (!valueFits(selected.method, method)) s.autoThreshold = true;
  return s;
}

MethodTtps ttpsByMethod(const ProcessedBlocks& blocks, const RunFacts& facts, int channel,
                        const SearchSettings& settings, const ChannelOutcome& selected,
                        const RiseEvidence& evidence, const std::optional<WindowPeak>* windowPeak) {
  MethodTtps ttps;
  for (int method = 0; method < kMethodCount; ++method) {
    const auto i = static_cast<std::size_t>(method);
    ttps[i] = method == settings.method
                  ? foundTtp(selected)
                  : foundTtp(findChannelOutcome(blocks, facts, channel,
                                                settingsForMethod(settings, method), evidence,
                                                windowPeak));
  }
  return ttps;
}

MethodTtps ttpsByMethod(const ProcessedBlocks& blocks, const RunFacts& facts, int channel,
                        const SearchSettings& settings, const ChannelOutcome& selected) {
  // One assessment of the channel serves every method.
  return ttpsByMethod(blocks, facts, channel, settings, selected,
                      assessChannel(blocks, facts, channel, settings));
}

ChannelSearch searchChannel(const ProcessedBlocks& blocks, const RunFacts& facts, int channel,
                            const SearchSettings& settings) {
  // A channel the run lacks has nothing to assess: its outcome says so whatever the evidence.
  const RiseEvidence evidence = facts.present[static_cast<std::size_t>(channel)]
                                    ? assessChannel(blocks, facts, channel, settings)
                                    : RiseEvidence{};
  // With a typed Value both peak methods search the derivative with it (settingsForMethod keeps
  // it for them), so their peak is searched once; with Auto neither searches by the Value.
  std::optional<std::optional<WindowPeak>> windowPeak;
  if (facts.present[static_cast<std::size_t>(channel)] && !settings.autoThreshold &&
      isPeakMethod(settings.method))
    windowPeak = firstPeakInWindow(blocks.diff, channel, settings);
  const std::optional<WindowPeak>* known = windowPeak ? &*windowPeak : nullptr;
  ChannelSearch search;
  search.outcome = findChannelOutcome(blocks, facts, channel, settings, evidence, known);
  search.ttps = ttpsByMethod(blocks, facts, channel, settings, search.outcome, evidence, known);
  return search;
}

} // namespace quelt::quant
