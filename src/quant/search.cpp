#include "quant/search.h"

#include "data/data_store.h"
#include "panel/colors.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/number_format.h"
#include "panel/toolkit.h"
#include "pipeline/stage_tracker.h"
#include "quant/channel_outcome.h"
#include "quant/search_inputs.h"

#include <array>
#include <cmath>
#include <string>

namespace quelt::quant {

namespace {

namespace MP = panel::MainPanel;

// Channel A then B: the cursor of the processed graph, its readouts and the name of its
// tangent line.
struct ChannelSlot {
  int channel;
  int cursor;
  int readout;
  int call;
  int flags;
  const char* lineName;
};
constexpr std::array<ChannelSlot, 2> kSearchedChannels{{
    {data::Channel::A, 1, MP::TTPChanA, MP::CallChanA, MP::FlagsChanA, "Linear A"},
    {data::Channel::B, 2, MP::TTPChanB, MP::CallChanB, MP::FlagsChanB, "Linear B"},
}};

const data::ChannelBlock& storedBlockOf(Curve curve) {
  switch (curve) {
  case Curve::Decimated:
    return data::decimData;
  case Curve::Differentiated:
    return data::diffData;
  case Curve::Normalised:
    return data::normData;
  case Curve::Relative:
    break;
  }
  return data::compData;
}

bool finite(const TangentLine& l) {
  return std::isfinite(l.x1) && std::isfinite(l.y1) && std::isfinite(l.x2) && std::isfinite(l.y2);
}

void drawTangent(const TangentLine& line, const char* name) {
  if (!finite(line)) return;
  const int handle = panel::plotLine(panel::mainpanel, MP::ProcessedDataGraph, line.x1, line.y1,
                                     line.x2, line.y2, panel::Color::White);
  if (handle != 0) panel::setPlotLegend(panel::mainpanel, MP::ProcessedDataGraph, handle, name);
}

// Puts the channel's cursor on what the search found. True when found.
bool placeCursor(const ChannelSlot& slot, const ChannelResult& result) {
  if (result.tangent) drawTangent(*result.tangent, slot.lineName);
  if (!result.index || !result.curve) return false;
  // The cursor sits on the plot the redraw made of this channel of this block; a plot that is
  // not there leaves the cursor where it was and the channel not found.
  return panel::setGraphCursorIndex(
      panel::mainpanel, MP::ProcessedDataGraph, slot.cursor,
      storedBlockOf(*result.curve).plotHandles[static_cast<std::size_t>(slot.channel)],
      *result.index);
}

// "positive, SNR 352": the call and how far the rise stands out of the baseline noise (a
// decimal only where it matters, near the threshold of 10).
std::string callText(const ChannelOutcome& outcome) {
  std::string text(callName(outcome.call));
  if (std::isfinite(outcome.snr))
    text += ", SNR " + panel::formatNumber(outcome.snr, {panel::NumberFormat::Style::Fixed,
                                                         outcome.snr < 100 ? 1 : 0});
  return text;
}

void showEvidence(const ChannelSlot& slot, const ChannelOutcome& outcome) {
  panel::setString(panel::mainpanel, slot.call, callText(outcome));
  panel::setString(panel::mainpanel, slot.flags, flagCodes(outcome.flags));
  panel::setValueTooltip(panel::mainpanel, slot.flags, flagExplanations(outcome.flags));
}

// One Value box for two channels: it shows A's automatic Value, or B's when A has none.
void showAutomaticValue(const std::array<ChannelOutcome, 2>& outcomes) {
  for (const ChannelOutcome& outcome : outcomes)
    if (outcome.threshold && std::isfinite(*outcome.threshold)) {
      panel::setDouble(panel::mainpanel, MP::SearchVal, *outcome.threshold);
      return;
    }
}

} // namespace

int SearchType(int, int, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  // The bottom-plot items line up with the search methods.
  panel::setInt(panel::mainpanel, MP::PlotRight, panel::getInt(panel::mainpanel, MP::SearchType));
  panel::callControlCallback(MP::PlotRight, 0, panel::Event::Commit);
  return 0;
}

int Search(int, int control, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  // A Value typed by hand is the Value to search with.
  if (control == MP::SearchVal) panel::setInt(panel::mainpanel, MP::AutoThreshold, 0);
  if (data::decimData.valid == 0) {
    if (control == MP::Search) panel::messagePopup("Error", "You need analyzed data first!");
    return 0;
  }

  const SearchSettings settings = readSearchSettings();
  const RunFacts facts = readRunFacts();
  // The redraw shows the method's stage and removes the tangent lines of an earlier search.
  SearchType(0, MP::Search, panel::Event::Commit, nullptr, 0, 0);

  for (const ChannelSlot& slot : kSearchedChannels)
    panel::setTextBgColor(panel::mainpanel, slot.readout, panel::Color::Red);
  std::array<ChannelOutcome, 2> outcomes;
  const ProcessedRun run = processedRun();
  for (const ChannelSlot& slot : kSearchedChannels) {
    ChannelOutcome& outcome = outcomes[static_cast<std::size_t>(slot.channel)];
    outcome = findChannelOutcome(run.blocks(), facts, slot.channel, settings);
    showEvidence(slot, outcome);
    if (!facts.present[static_cast<std::size_t>(slot.channel)]) continue;
    if (placeCursor(slot, outcome.result))
      panel::setTextBgColor(panel::mainpanel, slot.readout, panel::Color::Green);
  }
  if (settings.autoThreshold) showAutomaticValue(outcomes);

  panel::callControlCallback(MP::ProcessedDataGraph, MP::Search, panel::Event::Commit);
  pipeline::TrackProgress(pipeline::Stage::Searched);
  return 0;
}

} // namespace quelt::quant
