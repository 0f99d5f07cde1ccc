#include "session/search.h"

#include "panel/colors.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/number_format.h"
#include "panel/toolkit.h"
#include "quant/channel_outcome.h"
#include "session/data_store.h"
#include "session/search_inputs.h"
#include "session/stage_tracker.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace quelt::session {

using namespace quelt::quant;

std::string autoValueRun;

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

const session::ChannelBlock& storedBlockOf(Curve curve) {
  switch (curve) {
  case Curve::Decimated:
    return session::decimData;
  case Curve::Differentiated:
    return session::diffData;
  case Curve::Normalised:
    return session::normData;
  case Curve::Relative:
    break;
  }
  return session::compData;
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

// A channel not found keeps no cursor where an earlier run's TTP was: it waits at the graph's
// left edge, where the user can still drag it to a TTP of their own.
void parkCursor(const ChannelSlot& slot) {
  const panel::AxisRange x =
      panel::axisRange(panel::mainpanel, MP::ProcessedDataGraph, panel::Axis::Bottom);
  panel::setGraphCursor(panel::mainpanel, MP::ProcessedDataGraph, slot.cursor, x.min,
                        std::numeric_limits<double>::quiet_NaN());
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

// The run the window shows, as the Filename box names it (an RDML reaction with its well).
std::string loadedRunName() {
  return panel::getString(panel::mainpanel, MP::Filename);
}

// One Value box for two channels: it shows A's automatic Value, or B's when A has none.
void showAutomaticValue(const std::array<ChannelOutcome, 2>& outcomes) {
  for (const ChannelOutcome& outcome : outcomes)
    if (outcome.threshold && std::isfinite(*outcome.threshold)) {
      panel::setDouble(panel::mainpanel, MP::SearchVal, *outcome.threshold);
      autoValueRun = loadedRunName();
      return;
    }
}

// A Value that Auto derived from a run stays in the box when Auto is switched off, and every
// later search uses it: the box says where it came from, and warns when that is not the run
// searched now.
void explainKeptValue(int control, bool automatic) {
  std::string doubt;
  if (!autoValueRun.empty() && autoValueRun != loadedRunName())
    doubt = "Auto derived this Value from " + autoValueRun +
            ", not from the run shown: type a Value for this run or tick Auto";
  panel::setValueDoubt(panel::mainpanel, MP::SearchVal, doubt);
  if (control == MP::AutoThreshold && !automatic && !autoValueRun.empty()) {
    const panel::Control& value = panel::panel(panel::mainpanel).control(MP::SearchVal);
    panel::dialogs().status("Auto is off: every search now uses Value " +
                            panel::formatNumber(value.number, value.format) +
                            ", which Auto derived from " + autoValueRun);
  }
}

// A TTP in doubt (its channel flagged, or its call not positive) is marked where it is shown,
// and so is the ratio made of it; the readouts keep the colours of found, adjusted, not found.
void markDoubtfulTtps(const std::array<ChannelOutcome, 2>& outcomes) {
  std::string ratioDoubt;
  for (const ChannelSlot& slot : kSearchedChannels) {
    const ChannelOutcome& outcome = outcomes[static_cast<std::size_t>(slot.channel)];
    const std::string doubt = ttpDoubt(outcome.call, outcome.flags);
    panel::setValueDoubt(panel::mainpanel, slot.readout,
                         doubt.empty() ? "" : std::string(kDoubtPrefix) + doubt);
    if (!doubt.empty())
      ratioDoubt += (ratioDoubt.empty() ? std::string(kDoubtPrefix) : "; ") +
                    (slot.channel == data::Channel::A ? "A " : "B ") + doubt;
  }
  panel::setValueDoubt(panel::mainpanel, MP::TTPratio, ratioDoubt);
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
  if (control == MP::SearchVal) {
    panel::setInt(panel::mainpanel, MP::AutoThreshold, 0);
    autoValueRun.clear();
  }
  if (session::decimData.valid == 0) {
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
    else
      parkCursor(slot);
  }
  if (settings.autoThreshold) showAutomaticValue(outcomes);
  explainKeptValue(control, settings.autoThreshold);

  panel::callControlCallback(MP::ProcessedDataGraph, MP::Search, panel::Event::Commit);
  markDoubtfulTtps(outcomes);
  session::TrackProgress(session::Stage::Searched);
  return 0;
}

} // namespace quelt::session
