#include "quant/search.h"

#include "data/data_store.h"
#include "pipeline/normalisation.h"
#include "pipeline/stage_tracker.h"
#include "quant/search_methods.h"
#include "ui/colors.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/main_panel.h"
#include "ui/toolkit.h"

#include <array>
#include <cmath>

namespace quelt::quant {

namespace {

namespace MP = ui::MainPanel;

// Channel A then B: the cursor of the processed graph, the readout, the NormTable row holding the
// channel's baseline and the name of its tangent line.
struct ChannelSlot {
  int channel;
  int cursor;
  int readout;
  int normRow;
  const char* lineName;
};
constexpr std::array<ChannelSlot, 2> kSearchedChannels{{
    {data::Channel::A, 1, MP::TTPChanA, 1, "Linear A"},
    {data::Channel::B, 2, MP::TTPChanB, 3, "Linear B"},
}};

// Processed blocks share the decimated sample spacing: intTime, or the decimation resolution.
double sampleSpacing() {
  if (ui::getInt(ui::mainpanel, MP::DecimationType) != 0)
    return ui::getDouble(ui::mainpanel, MP::DecimationRes);
  return data::intTime;
}

SearchSettings readSettings() {
  SearchSettings s;
  s.method = ui::getInt(ui::mainpanel, MP::SearchType);
  s.normTime = ui::getDouble(ui::mainpanel, MP::NormTime);
  s.posTime = ui::getDouble(ui::mainpanel, MP::PosTime);
  s.actualGain = ui::getInt(ui::mainpanel, MP::ActualGain) != 0;
  s.value = ui::getDouble(ui::mainpanel, MP::SearchVal);
  s.width = peakFitWidth(ui::getDouble(ui::mainpanel, MP::PeakWidth), sampleSpacing(),
                         data::diffData.count);
  return s;
}

bool finite(const TangentLine& l) {
  return std::isfinite(l.x1) && std::isfinite(l.y1) && std::isfinite(l.x2) && std::isfinite(l.y2);
}

void drawTangent(const TangentLine& line, const char* name) {
  if (!finite(line)) return;
  const int handle = ui::plotLine(ui::mainpanel, MP::ProcessedDataGraph, line.x1, line.y1, line.x2,
                                  line.y2, ui::Color::White);
  if (handle != 0) ui::setPlotLegend(ui::mainpanel, MP::ProcessedDataGraph, handle, name);
}

// Runs the method on one channel and puts its cursor on what it found. True when found.
bool searchChannel(const ChannelSlot& slot, const SearchSettings& settings) {
  const ProcessedBlocks blocks{data::decimData, data::diffData, data::normData, data::compData};
  const double baseline =
      ui::cellValue(ui::mainpanel, MP::NormTable, pipeline::NormColumn::Value, slot.normRow);
  const ChannelResult result = findTtp(blocks, slot.channel, settings, baseline);

  if (result.tangent) drawTangent(*result.tangent, slot.lineName);
  if (!result.index || result.block == nullptr) return false;
  // The cursor sits on the plot the redraw made of this channel of this block; a plot that is
  // not there leaves the cursor where it was and the channel not found.
  return ui::setGraphCursorIndex(ui::mainpanel, MP::ProcessedDataGraph, slot.cursor,
                                 result.block->plotHandles[static_cast<std::size_t>(slot.channel)],
                                 *result.index);
}

} // namespace

int SearchType(int, int, int event, void*, int, int) {
  if (event != ui::Event::Commit) return 0;
  // The bottom-plot items line up with the search methods.
  ui::setInt(ui::mainpanel, MP::PlotRight, ui::getInt(ui::mainpanel, MP::SearchType));
  ui::callControlCallback(MP::PlotRight, 0, ui::Event::Commit);
  return 0;
}

int Search(int, int control, int event, void*, int, int) {
  if (event != ui::Event::Commit) return 0;
  if (data::decimData.valid == 0) {
    if (control == MP::Search) ui::messagePopup("Error", "You need analyzed data first!");
    return 0;
  }

  const SearchSettings settings = readSettings();
  // The redraw shows the method's stage and removes the tangent lines of an earlier search.
  SearchType(0, MP::Search, ui::Event::Commit, nullptr, 0, 0);

  for (const ChannelSlot& slot : kSearchedChannels)
    ui::setTextBgColor(ui::mainpanel, slot.readout, ui::Color::Red);
  for (const ChannelSlot& slot : kSearchedChannels) {
    if (data::hasData[static_cast<std::size_t>(slot.channel)] == 0) continue;
    if (searchChannel(slot, settings))
      ui::setTextBgColor(ui::mainpanel, slot.readout, ui::Color::Green);
  }

  ui::callControlCallback(MP::ProcessedDataGraph, MP::Search, ui::Event::Commit);
  pipeline::TrackProgress(pipeline::Stage::Searched);
  return 0;
}

} // namespace quelt::quant
