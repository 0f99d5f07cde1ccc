/*
 * Brings the window and the stored blocks into line after each step of the analysis chain, from
 * reset through loading, filtering, cropping and analysis to the search. A finished stage has its
 * own blocks marked valid, the later ones wiped, its button turned green, the next one yellow and
 * those after it red. Results that rest on the old data are cleared first. With AutoAnalysis on,
 * the next stage's button callback is then run, so one load can carry through to the search.
 */
#include "pipeline/stage_tracker.h"

#include "data/data_store.h"
#include "ui/colors.h"
#include "ui/events.h"
#include "ui/main_panel.h"
#include "ui/toolkit.h"

#include <initializer_list>

namespace quelt::pipeline {

namespace {

using namespace quelt::data;
namespace ui = quelt::ui;
namespace MP = quelt::ui::MainPanel;

// Sets the mark without looking at the samples, so a stage must have stored its data before it
// calls TrackProgress.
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
    ui::setButtonColor(ui::mainpanel, b, color);
}

void refreshPlots() {
  ui::callControlCallback(MP::PlotLeft, 0, ui::Event::Commit);
}

// The TTPs, their ratio (and through it the estimate), the calls and the flags belong to the
// analysed data that are wiped or rebuilt now: they are cleared, and the search's result is no
// longer there to go back to.
void clearResults() {
  for (int readout : {MP::TTPChanA, MP::TTPChanB, MP::TTPratio}) {
    ui::clearValue(ui::mainpanel, readout);
    ui::setTextBgColor(ui::mainpanel, readout, ui::Color::White);
  }
  for (int readout : {MP::CallChanA, MP::CallChanB, MP::FlagsChanA, MP::FlagsChanB}) {
    ui::setString(ui::mainpanel, readout, "");
    ui::setValueTooltip(ui::mainpanel, readout, "");
  }
  for (int cursor : {1, 2})
    ui::setGraphCursorMark(ui::mainpanel, MP::ProcessedDataGraph, cursor, std::nullopt);
}

// A new run, or none: the graphs show all of whatever comes next.
void unzoomGraphs() {
  for (int graph : {MP::RawDataGraph, MP::ProcessedDataGraph})
    for (ui::Axis axis : {ui::Axis::Bottom, ui::Axis::Left, ui::Axis::Right})
      ui::setAxisAutoscale(ui::mainpanel, graph, axis);
}

void selectTopPlot(int item) {
  ui::setInt(ui::mainpanel, MP::PlotLeft, item);
}

void followOn(int stageButton) {
  ui::callControlCallback(stageButton, stageButton, ui::Event::Commit);
}

} // namespace

void TrackProgress(int stage) {
  const bool automatic = ui::getInt(ui::mainpanel, MP::AutoAnalysis) == 1;
  // The test goes by number and so relies on the order of the Stage constants: a new stage that
  // makes old results stale must be numbered from Reset to Analysed.
  if (stage >= Stage::Reset && stage <= Stage::Analysed) clearResults();
  // Filtering, cropping or analysing again leaves the zoom alone, as the run is still the same.
  if (stage == Stage::Reset || stage == Stage::Loaded) unzoomGraphs();
  switch (stage) {
  case Stage::Reset:
    wipeAll({&QUELTdata, &filteredData, &croppedData, &decimData, &diffData, &normData, &compData});
    colour({MP::Load}, ui::Color::Yellow);
    colour({MP::Filter, MP::Crop, MP::Analyze, MP::Search}, ui::Color::Red);
    ui::setString(ui::mainpanel, MP::Filename, "");
    ui::setString(ui::mainpanel, MP::NegFilename, "");
    QUELTfilename.clear();
    NEGfilename.clear();
    refreshPlots();
    return;
  case Stage::Loaded:
    markValid({&QUELTdata});
    wipeAll({&filteredData, &croppedData, &decimData, &diffData, &normData, &compData});
    colour({MP::Load}, ui::Color::Green);
    colour({MP::Filter}, ui::Color::Yellow);
    colour({MP::Crop, MP::Analyze, MP::Search}, ui::Color::Red);
    // The item is set before refreshPlots so that the plot's callback runs with the new choice in
    // place.
    selectTopPlot(0);
    refreshPlots();
    // The next stage comes last: its callback starts only once this stage's blocks, colours and
    // plots are settled.
    if (automatic) followOn(MP::Filter);
    return;
  case Stage::Filtered:
    markValid({&filteredData});
    wipeAll({&croppedData, &decimData, &diffData, &normData, &compData});
    colour({MP::Filter}, ui::Color::Green);
    colour({MP::Crop}, ui::Color::Yellow);
    colour({MP::Analyze, MP::Search}, ui::Color::Red);
    selectTopPlot(0);
    refreshPlots();
    if (automatic) followOn(MP::Crop);
    return;
  case Stage::Cropped:
    markValid({&croppedData});
    wipeAll({&decimData, &diffData, &normData, &compData});
    colour({MP::Crop}, ui::Color::Green);
    colour({MP::Analyze}, ui::Color::Yellow);
    colour({MP::Search}, ui::Color::Red);
    selectTopPlot(1);
    refreshPlots();
    if (automatic) followOn(MP::Analyze);
    return;
  case Stage::Analysed:
    // No block comes after these four, so nothing is wiped here.
    markValid({&decimData, &diffData, &normData, &compData});
    colour({MP::Analyze}, ui::Color::Green);
    colour({MP::Search}, ui::Color::Yellow);
    ui::callControlCallback(MP::SearchType, 0, ui::Event::Commit);
    if (automatic) followOn(MP::Search);
    return;
  case Stage::Searched:
    colour({MP::Search}, ui::Color::Green);
    return;
  default:
    return;
  }
}

} // namespace quelt::pipeline
