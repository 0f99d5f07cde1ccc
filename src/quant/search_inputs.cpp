/*
 * Reads the panel controls and the data store into plain values, then runs the outcome search for
 * channels 0 and 1 on them. Settings, run facts and processed blocks are each read by their own
 * function, and currentOutcomes joins the three. Nothing is cached, so a call sees the panel and
 * the store as they stand at that moment.
 */
#include "quant/search_inputs.h"

#include "data/data_store.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "pipeline/analyze_stage.h"
#include "pipeline/stored_blocks.h"
#include "quant/run_facts.h"

#include <algorithm>
#include <cmath>

namespace quelt::quant {

namespace {

namespace MP = panel::MainPanel;
using data::hasData;

// Processed blocks share the decimated sample spacing: intTime, or the decimation resolution.
double sampleSpacing() {
  // The result goes to peakFitWidth as seconds per sample.
  if (panel::getInt(panel::mainpanel, MP::DecimationType) != 0)
    return panel::getDouble(panel::mainpanel, MP::DecimationRes);
  return data::intTime;
}

} // namespace

SearchSettings readSearchSettings() {
  SearchSettings s;
  s.method = panel::getInt(panel::mainpanel, MP::SearchType);
  s.normTime = panel::getDouble(panel::mainpanel, MP::NormTime);
  s.posTime = panel::getDouble(panel::mainpanel, MP::PosTime);
  s.actualGain = panel::getInt(panel::mainpanel, MP::ActualGain) != 0;
  s.value = panel::getDouble(panel::mainpanel, MP::SearchVal);
  // Peak Width is in minutes, the fit width in samples: 10 minutes at 30 seconds per sample give
  // 600 / 2 / 30 / 2 = 5.
  s.width = peakFitWidth(panel::getDouble(panel::mainpanel, MP::PeakWidth), sampleSpacing(),
                         data::diffData.count);
  s.autoThreshold = panel::getInt(panel::mainpanel, MP::AutoThreshold) != 0;
  return s;
}

RunFacts readRunFacts() {
  std::array<bool, 4> present{};
  pipeline::NormTable levels{};
  for (int c = 0; c < 4; ++c) {
    present[static_cast<std::size_t>(c)] = hasData[static_cast<std::size_t>(c)] != 0;
    const int value = pipeline::NormColumn::Value;
    // The levels come from the panel's table for all four channels; factsOf drops those of absent
    // ones.
    levels[static_cast<std::size_t>(c)].norm.value =
        panel::cellValue(panel::mainpanel, MP::NormTable, value, pipeline::normRow(c));
    levels[static_cast<std::size_t>(c)].pos.value =
        panel::cellValue(panel::mainpanel, MP::NormTable, value, pipeline::posRow(c));
  }
  return factsOf(data::loadedRun, present, panel::getDouble(panel::mainpanel, MP::SaturtationVal),
                 data::timeBase, levels);
}

ProcessedRun processedRun() {
  return {pipeline::blockOf(data::decimData), pipeline::blockOf(data::diffData),
          pipeline::blockOf(data::normData), pipeline::blockOf(data::compData)};
}

std::array<ChannelOutcome, 2> currentOutcomes() {
  const SearchSettings settings = readSearchSettings();
  const RunFacts facts = readRunFacts();
  const ProcessedRun run = processedRun();
  // ProcessedBlocks holds references into `run`, so `run` must stay a named local that outlives
  // both searches.
  const ProcessedBlocks blocks = run.blocks();
  return {findChannelOutcome(blocks, facts, 0, settings),
          findChannelOutcome(blocks, facts, 1, settings)};
}

std::array<std::optional<double>, 2> searchedTtps() {
  // Leaves before the panel is read; both entries are then empty.
  if (data::decimData.valid == 0) return {};
  const auto outcomes = currentOutcomes();
  return {foundTtp(outcomes[0]), foundTtp(outcomes[1])};
}

} // namespace quelt::quant
