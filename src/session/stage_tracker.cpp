#include "session/stage_tracker.h"

#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"

#include <initializer_list>

namespace quelt::session {

namespace {

using namespace quelt::data;
namespace panel = quelt::panel;
namespace MP = quelt::panel::MainPanel;

void markValid(std::initializer_list<ChannelBlock*> blocks) {
  for (ChannelBlock* b : blocks)
    b->valid = 1;
}

void wipeAll(std::initializer_list<ChannelBlock*> blocks) {
  for (ChannelBlock* b : blocks)
    wipe(*b);
}

void colour(std::initializer_list<int> buttons, int color) {
  for (int b : buttons)
    panel::setButtonColor(panel::mainpanel, b, color);
}

void refreshPlots() {
  panel::callControlCallback(MP::PlotLeft, 0, panel::Event::Commit);
}

// The TTPs, their ratio (and through it the estimate), the calls and the flags belong to the
// analysed data that are wiped or rebuilt now: they are cleared, and the search's result is no
// longer there to go back to.
void clearResults() {
  for (int readout : {MP::TTPChanA, MP::TTPChanB, MP::TTPratio}) {
    panel::clearValue(panel::mainpanel, readout);
    panel::setTextBgColor(panel::mainpanel, readout, panel::Color::White);
  }
  for (int readout : {MP::CallChanA, MP::CallChanB, MP::FlagsChanA, MP::FlagsChanB}) {
    panel::setString(panel::mainpanel, readout, "");
    panel::setValueTooltip(panel::mainpanel, readout, "");
  }
  for (int cursor : {1, 2})
    panel::setGraphCursorMark(panel::mainpanel, MP::ProcessedDataGraph, cursor, std::nullopt);
}

// A new run, or none: the graphs show all of whatever comes next.
void unzoomGraphs() {
  for (int graph : {MP::RawDataGraph, MP::ProcessedDataGraph})
    for (panel::Axis axis : {panel::Axis::Bottom, panel::Axis::Left, panel::Axis::Right})
      panel::setAxisAutoscale(panel::mainpanel, graph, axis);
}

void selectTopPlot(int item) {
  panel::setInt(panel::mainpanel, MP::PlotLeft, item);
}

void followOn(int stageButton) {
  panel::callControlCallback(stageButton, stageButton, panel::Event::Commit);
}

} // namespace

void TrackProgress(int stage) {
  const bool automatic = panel::getInt(panel::mainpanel, MP::AutoAnalysis) == 1;
  if (stage >= Stage::Reset && stage <= Stage::Analysed) clearResults();
  if (stage == Stage::Reset || stage == Stage::Loaded) unzoomGraphs();
  switch (stage) {
  case Stage::Reset:
    wipeAll({&QUELTdata, &filteredData, &croppedData, &decimData, &diffData, &normData, &compData});
    colour({MP::Load}, panel::Color::Yellow);
    colour({MP::Filter, MP::Crop, MP::Analyze, MP::Search}, panel::Color::Red);
    panel::setString(panel::mainpanel, MP::Filename, "");
    panel::setString(panel::mainpanel, MP::NegFilename, "");
    QUELTfilename.clear();
    NEGfilename.clear();
    refreshPlots();
    return;
  case Stage::Loaded:
    markValid({&QUELTdata});
    wipeAll({&filteredData, &croppedData, &decimData, &diffData, &normData, &compData});
    colour({MP::Load}, panel::Color::Green);
    colour({MP::Filter}, panel::Color::Yellow);
    colour({MP::Crop, MP::Analyze, MP::Search}, panel::Color::Red);
    selectTopPlot(0);
    refreshPlots();
    if (automatic) followOn(MP::Filter);
    return;
  case Stage::Filtered:
    markValid({&filteredData});
    wipeAll({&croppedData, &decimData, &diffData, &normData, &compData});
    colour({MP::Filter}, panel::Color::Green);
    colour({MP::Crop}, panel::Color::Yellow);
    colour({MP::Analyze, MP::Search}, panel::Color::Red);
    selectTopPlot(0);
    refreshPlots();
    if (automatic) followOn(MP::Crop);
    return;
  case Stage::Cropped:
    markValid({&croppedData});
    wipeAll({&decimData, &diffData, &normData, &compData});
    colour({MP::Crop}, panel::Color::Green);
    colour({MP::Analyze}, panel::Color::Yellow);
    colour({MP::Search}, panel::Color::Red);
    selectTopPlot(1);
    refreshPlots();
    if (automatic) followOn(MP::Analyze);
    return;
  case Stage::Analysed:
    markValid({&decimData, &diffData, &normData, &compData});
    colour({MP::Analyze}, panel::Color::Green);
    colour({MP::Search}, panel::Color::Yellow);
    panel::callControlCallback(MP::SearchType, 0, panel::Event::Commit);
    if (automatic) followOn(MP::Search);
    return;
  case Stage::Searched:
    colour({MP::Search}, panel::Color::Green);
    return;
  default:
    return;
  }
}

} // namespace quelt::session
