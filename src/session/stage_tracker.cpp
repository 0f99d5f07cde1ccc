/*
 * Keeps the blocks' valid flags, the stage buttons, the readouts and the graphs in step as a run
 * moves through the pipeline. Each report to TrackProgress first clears results that no longer
 * hold, then updates blocks, colours and plots for its stage. With AutoAnalysis on it ends by
 * firing the next stage's callback, so a stage that reports from there enters TrackProgress again
 * before the first call has returned.
 */
#include "session/stage_tracker.h"

#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/crop_stage.h"
#include "session/data_store.h"
#include "session/rdml_loader.h"

#include <initializer_list>
#include <limits>

namespace quelt::session {

namespace {

using namespace quelt::data;
namespace panel = quelt::panel;
namespace MP = quelt::panel::MainPanel;

// Sets the flag and nothing else: the stage must have stored its samples before it reports.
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

// No run: the crop limits and the TTP cursors it left are not shown with nothing, nor with the
// next run.
void forgetRun() {
  for (int row = 1; row <= data::kChannels; ++row)
    for (int column : {CropColumn::Start, CropColumn::Stop})
      panel::setCellValue(panel::mainpanel, MP::CroppingTable, column, row, 0);
  // Zero would be a real place on the graph, while NaN equals no coordinate.
  const double nowhere = std::numeric_limits<double>::quiet_NaN();
  for (int cursor : {1, 2})
    panel::setGraphCursor(panel::mainpanel, MP::ProcessedDataGraph, cursor, nowhere, nowhere);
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

// The button is also passed as the control that fired, where refreshPlots passes 0, so a stage
// that checks its input with inputReady can show its message as for a real press.
void followOn(int stageButton) {
  panel::callControlCallback(stageButton, stageButton, panel::Event::Commit);
}

} // namespace

void showLoadReadiness() {
  const int p = panel::mainpanel;
  // Green means a run is loaded, and neither the column format nor a missing negative file takes
  // that back.
  if (panel::buttonColor(p, MP::Load) == panel::Color::Green) return;
  const bool possible = panel::textBgColor(p, MP::Columns) != panel::Color::Red &&
                        panel::buttonColor(p, MP::LoadNeg) != panel::Color::Yellow;
  panel::setButtonColor(p, MP::Load, possible ? panel::Color::Yellow : panel::Color::Red);
}

void TrackProgress(int stage) {
  const bool automatic = panel::getInt(panel::mainpanel, MP::AutoAnalysis) == 1;
  // The range covers codes 0 to 4 whatever their pipeline order. Searched, 5, is left out because
  // its report would otherwise clear the results the search has just written.
  if (stage >= Stage::Reset && stage <= Stage::Analysed) clearResults();
  if (stage == Stage::Reset || stage == Stage::Loaded) unzoomGraphs();
  switch (stage) {
  case Stage::Reset:
    wipeAll({&QUELTdata, &filteredData, &croppedData, &decimData, &diffData, &normData, &compData});
    // Yellow has to come first: showLoadReadiness returns early on a green button, so a Load left
    // green by the previous run would stay green after a reset.
    colour({MP::Load}, panel::Color::Yellow);
    showLoadReadiness();
    colour({MP::Filter, MP::Crop, MP::Analyze, MP::Search}, panel::Color::Red);
    panel::setString(panel::mainpanel, MP::Filename, "");
    panel::setString(panel::mainpanel, MP::NegFilename, "");
    QUELTfilename.clear();
    NEGfilename.clear();
    loadedReaction.reset();
    panel::setPanelSubtitle(panel::mainpanel, "");
    forgetRun();
    refreshPlots();
    return;
  case Stage::Loaded:
    markValid({&QUELTdata});
    // Everything made from the previous run goes before the next stage can start, so no later
    // stage finds an old block still marked valid.
    wipeAll({&filteredData, &croppedData, &decimData, &diffData, &normData, &compData});
    colour({MP::Load}, panel::Color::Green);
    colour({MP::Filter}, panel::Color::Yellow);
    colour({MP::Crop, MP::Analyze, MP::Search}, panel::Color::Red);
    // Item 0 of PlotLeft is "Raw" and item 1 "Cropped". The choice is set before the refresh so
    // that the redraw uses it.
    selectTopPlot(0);
    refreshPlots();
    // This stays the last step in each case. The next stage may report before the call returns,
    // and colouring done afterwards would turn its green button back to yellow.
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
    // The four blocks become valid together, and no block lies further down to be wiped.
    markValid({&decimData, &diffData, &normData, &compData});
    colour({MP::Analyze}, panel::Color::Green);
    colour({MP::Search}, panel::Color::Yellow);
    // The new blocks belong to the lower graph, so the redraw goes through SearchType, which picks
    // the stage to show from the search method, rather than through refreshPlots.
    panel::callControlCallback(MP::SearchType, 0, panel::Event::Commit);
    if (automatic) followOn(MP::Search);
    return;
  // The chain ends here: the results stay on show and no further stage is started.
  case Stage::Searched:
    colour({MP::Search}, panel::Color::Green);
    return;
  default:
    return;
  }
}

} // namespace quelt::session
