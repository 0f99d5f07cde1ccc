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

std::array<std::optional<double>, kMethodCount> ttpsByMethod(const ProcessedBlocks& blocks,
                                                             const RunFacts& facts, int channel,
                                                             const SearchSettings& settings,
                                                             const ChannelOutcome& selected) {
  std::array<std::optional<double>, kMethodCount> ttps;
  // One assessment of the channel serves every method.
  std::optional<RiseEvidence> evidence;
  for (int method = 0; method < kMethodCount; ++method) {
    const auto i = static_cast<std::size_t>(method);
    if (method == settings.method) {
      ttps[i] = foundTtp(selected);
      continue;
    }
    if (!evidence) evidence = assessChannel(blocks, facts, channel, settings);
    ttps[i] = foundTtp(
        findChannelOutcome(blocks, facts, channel, settingsForMethod(settings, method), *evidence));
  }
  return ttps;
}

} // namespace quelt::quant
