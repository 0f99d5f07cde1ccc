#include "quant/search_inputs.h"

#include "data/data_store.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "pipeline/normalisation.h"

#include <algorithm>
#include <cmath>

namespace quelt::quant {

namespace {

namespace MP = panel::MainPanel;
using data::colData;
using data::dataLoc;
using data::hasData;

// Processed blocks share the decimated sample spacing: intTime, or the decimation resolution.
double sampleSpacing() {
  if (panel::getInt(panel::mainpanel, MP::DecimationType) != 0)
    return panel::getDouble(panel::mainpanel, MP::DecimationRes);
  return data::intTime;
}

// Lines read into the raw columns for every channel: a negative file can be shorter.
int readingLines() {
  return data::negCols != 0 ? std::min(colData.runLines, colData.negativeLines) : colData.runLines;
}

std::span<const double> rawColumn(int entry, int lines) {
  const auto column = static_cast<std::size_t>(dataLoc[static_cast<std::size_t>(entry)]);
  if (column >= colData.columns.size() || lines <= 0) return {};
  return std::span<const double>(colData.columns[column]).first(static_cast<std::size_t>(lines));
}

// The mean spacing of the channel's readings, in minutes.
double readingInterval(int channel, int lines) {
  const auto times = rawColumn(data::kTimeEntry + channel, lines);
  if (times.size() < 2) return 0;
  const double span = times.back() - times.front();
  return span / static_cast<double>(times.size() - 1) * data::timeBase / 60.0;
}

bool reachesSaturation(int channel, int lines) {
  const double saturation = panel::getDouble(panel::mainpanel, MP::SaturtationVal);
  const auto values = rawColumn(data::kValueEntry + channel, lines);
  return std::any_of(values.begin(), values.end(), [&](double v) { return v >= saturation; });
}

} // namespace

SearchSettings readSearchSettings() {
  SearchSettings s;
  s.method = panel::getInt(panel::mainpanel, MP::SearchType);
  s.normTime = panel::getDouble(panel::mainpanel, MP::NormTime);
  s.posTime = panel::getDouble(panel::mainpanel, MP::PosTime);
  s.actualGain = panel::getInt(panel::mainpanel, MP::ActualGain) != 0;
  s.value = panel::getDouble(panel::mainpanel, MP::SearchVal);
  s.width = peakFitWidth(panel::getDouble(panel::mainpanel, MP::PeakWidth), sampleSpacing(),
                         data::diffData.count);
  s.autoThreshold = panel::getInt(panel::mainpanel, MP::AutoThreshold) != 0;
  s.artefactRules = s.autoThreshold;
  return s;
}

RunFacts readRunFacts() {
  RunFacts facts;
  const int lines = readingLines();
  for (int c = 0; c < 4; ++c) {
    const auto i = static_cast<std::size_t>(c);
    facts.present[i] = hasData[i] != 0;
    if (!facts.present[i]) continue;
    facts.saturated[i] = reachesSaturation(c, lines);
    facts.readingInterval[i] = readingInterval(c, lines);
    const int value = pipeline::NormColumn::Value;
    facts.levels[i] = {
        panel::cellValue(panel::mainpanel, MP::NormTable, value, pipeline::normRow(c)),
        panel::cellValue(panel::mainpanel, MP::NormTable, value, pipeline::posRow(c))};
  }
  return facts;
}

ProcessedBlocks processedBlocks() {
  return {data::decimData, data::diffData, data::normData, data::compData};
}

std::array<ChannelOutcome, 2> currentOutcomes() {
  const SearchSettings settings = readSearchSettings();
  const RunFacts facts = readRunFacts();
  const ProcessedBlocks blocks = processedBlocks();
  return {findChannelOutcome(blocks, facts, 0, settings),
          findChannelOutcome(blocks, facts, 1, settings)};
}

std::array<std::optional<double>, 2> searchedTtps() {
  if (data::decimData.valid == 0) return {};
  const auto outcomes = currentOutcomes();
  return {foundTtp(outcomes[0]), foundTtp(outcomes[1])};
}

} // namespace quelt::quant
