/*
 * Gathers the panel's settings, the facts of the run and the processed blocks, and puts channels A
 * and B through the search with them. Control passes from searchedTtpsOnRunClock through
 * searchedTtps to currentOutcomes, which reads its three inputs anew at each call. Nothing is kept
 * between calls, so a changed control or a new analysis shows in the next result.
 */
#include "session/search_inputs.h"

#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "pipeline/cropping.h"
#include "quant/run_facts.h"
#include "session/analyze_stage.h"
#include "session/crop_stage.h"
#include "session/data_store.h"
#include "session/stored_blocks.h"

#include <algorithm>
#include <cmath>

namespace quelt::session {

using namespace quelt::quant;

namespace {

namespace MP = panel::MainPanel;
using session::hasData;

// Processed blocks share the decimated sample spacing: intTime, or the decimation resolution.
double sampleSpacing() {
  // DecimationType 0 is "None", so the samples still lie intTime apart; with "Drop" or "Average"
  // and a resolution of 10, the spacing is 10.
  if (panel::getInt(panel::mainpanel, MP::DecimationType) != 0)
    return panel::getDouble(panel::mainpanel, MP::DecimationRes);
  return session::intTime;
}

} // namespace

SearchSettings readSearchSettings() {
  SearchSettings s;
  s.method = panel::getInt(panel::mainpanel, MP::SearchType);
  s.normTime = panel::getDouble(panel::mainpanel, MP::NormTime);
  s.posTime = panel::getDouble(panel::mainpanel, MP::PosTime);
  s.actualGain = panel::getInt(panel::mainpanel, MP::ActualGain) != 0;
  s.value = panel::getDouble(panel::mainpanel, MP::SearchVal);
  // The fit width is worked out from the sample spacing and the differential sample count, so it
  // has to be read again after a new analysis.
  s.width = peakFitWidth(panel::getDouble(panel::mainpanel, MP::PeakWidth), sampleSpacing(),
                         session::diffData.count);
  s.autoThreshold = panel::getInt(panel::mainpanel, MP::AutoThreshold) != 0;
  // The artefact rules have no control of their own: they go on and off with AutoThreshold.
  s.artefactRules = s.autoThreshold;
  return s;
}

RunFacts readRunFacts() {
  std::array<bool, 4> present{};
  pipeline::NormTable levels{};
  for (int c = 0; c < 4; ++c) {
    present[static_cast<std::size_t>(c)] = hasData[static_cast<std::size_t>(c)] != 0;
    const int value = session::NormColumn::Value;
    levels[static_cast<std::size_t>(c)].norm.value =
        panel::cellValue(panel::mainpanel, MP::NormTable, value, session::normRow(c));
    levels[static_cast<std::size_t>(c)].pos.value =
        panel::cellValue(panel::mainpanel, MP::NormTable, value, session::posRow(c));
  }
  return factsOf(session::loadedRun, present,
                 panel::getDouble(panel::mainpanel, MP::SaturtationVal), session::timeBase, levels);
}

ProcessedRun processedRun() {
  return {session::blockOf(session::decimData), session::blockOf(session::diffData),
          session::blockOf(session::normData), session::blockOf(session::compData)};
}

std::array<ChannelOutcome, 2> currentOutcomes() {
  const SearchSettings settings = readSearchSettings();
  const RunFacts facts = readRunFacts();
  const ProcessedRun run = processedRun();
  // run stays a named local through both searches, so the blocks made from its members do not
  // outlast them.
  const ProcessedBlocks blocks = run.blocks();
  return {findChannelOutcome(blocks, facts, 0, settings),
          findChannelOutcome(blocks, facts, 1, settings)};
}

std::array<std::optional<double>, 2> searchedTtps() {
  // One flag answers for all four processed blocks, because TrackProgress marks them valid
  // together. The empty braces give two empty optionals.
  if (session::decimData.valid == 0) return {};
  const auto outcomes = currentOutcomes();
  return {foundTtp(outcomes[0]), foundTtp(outcomes[1])};
}

std::array<std::optional<double>, 2> searchedTtpsOnRunClock() {
  std::array<std::optional<double>, 2> ttps = searchedTtps();
  const data::Block filtered = blockOf(session::filteredData);
  for (std::size_t c = 0; c < ttps.size(); ++c) {
    if (!ttps[c]) continue;
    // Table rows count from 1, so channel A, index 0, reads row 1.
    const int row = static_cast<int>(c) + 1;
    // A crop start of 120 turns a TTP of 300 into 420.
    const pipeline::CropRow crop{
        panel::cellValue(panel::mainpanel, MP::CroppingTable, CropColumn::Start, row),
        panel::cellValue(panel::mainpanel, MP::CroppingTable, CropColumn::Stop, row)};
    *ttps[c] += pipeline::cropStartTime(filtered, crop);
  }
  return ttps;
}

} // namespace quelt::session
