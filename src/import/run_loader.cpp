/*
 * Turns a load request from the main panel into a stored run. Load checks the event and the column
 * format, then either records a negative file or goes on to read the run. Reading yields an
 * optional run with its messages, and finishLoad resamples that run, stores the block and moves
 * the stage tracker. The two file paths are shared state that must be set before reading starts,
 * and the colour of the LoadNeg button decides whether a negative file is refused or still owed.
 */
#include "import/run_loader.h"

#include "data/data_store.h"
#include "import/column_format.h"
#include "import/grid.h"
#include "import/run_reading.h"
#include "panel/colors.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "pipeline/stage_tracker.h"
#include "pipeline/stored_blocks.h"

#include <optional>
#include <string>

namespace quelt::importing {

namespace {

using namespace quelt::data;
namespace panel = quelt::panel;
namespace MP = quelt::panel::MainPanel;

void show(const text::Messages& messages) {
  for (const text::Message& m : messages)
    panel::messagePopup(m.title, m.text, m.detail);
}

std::string columnsDetail() {
  return "the Columns box holds \"" + panel::getString(panel::mainpanel, MP::Columns) +
         "\", which has not passed its check";
}

int chooseNegativeFile() {
  if (panel::buttonColor(panel::mainpanel, MP::LoadNeg) == panel::Color::Red) {
    panel::messagePopup("Warning",
                        "The current column format does not expect a negative data file");
    return 0;
  }
  const std::optional<std::string> path = panel::dialogs().openFile("Load negative data", "*.csv");
  if (!path) return 0;
  // Reached only with a chosen path, so cancelling the dialog keeps the earlier file and button
  // colour.
  NEGfilename = *path;
  panel::setString(panel::mainpanel, MP::NegFilename, shownName(NEGfilename));
  // Green replaces the yellow that makes loadRun refuse to start.
  panel::setButtonColor(panel::mainpanel, MP::LoadNeg, panel::Color::Green);
  return 0;
}

int readRunFiles() {
  panel::setString(panel::mainpanel, MP::Filename, shownName(QUELTfilename));
  RunReading reading = readRun(QUELTfilename, NEGfilename, currentColumnMap(), profilesOnPanel());
  return finishLoad(std::move(reading.run), reading.messages);
}

int loadRun(int control) {
  if (panel::buttonColor(panel::mainpanel, MP::LoadNeg) == panel::Color::Yellow) {
    panel::messagePopup("Error", "The current column format expects a negative data file");
    return -1;
  }
  // The calibration runner has put the path in place and keeps its own wait panel.
  const bool fromCalibration = control == MP::AutoCal;
  if (!fromCalibration) {
    const std::optional<std::string> path = panel::dialogs().openFile("Load QUELT data", "*.csv");
    // Cancelling returns before the wait panel is shown, so there is nothing to hide.
    if (!path) return 0;
    QUELTfilename = *path;
    panel::displayPanel(panel::waitpanel);
  }
  const int status = readRunFiles();
  if (!fromCalibration) {
    if (status == 0) panel::dialogs().runLoaded(QUELTfilename);
    panel::hidePanel(panel::waitpanel);
  }
  return status;
}

} // namespace

std::vector<Profile> profilesOnPanel() {
  std::vector<Profile> profiles;
  const int items = panel::ringItemCount(panel::mainpanel, MP::ParserDefaults);
  // The first two ring items are left out: a ring of five gives the profiles at 2, 3 and 4, and
  // one of two or fewer gives none.
  for (int i = 2; i < items; ++i)
    profiles.push_back({panel::ringLabel(panel::mainpanel, MP::ParserDefaults, i),
                        panel::ringText(panel::mainpanel, MP::ParserDefaults, i)});
  return profiles;
}

int finishLoad(std::optional<data::Run> run, const text::Messages& messages) {
  // Shown before the run is tested, because a successful reading can carry warnings too.
  show(messages);
  if (!run) {
    pipeline::TrackProgress(pipeline::Stage::Reset);
    return -1;
  }
  const GridResult grid = resampleRun(*run, currentColumnMap());
  show(grid.messages);
  if (!grid.block) {
    pipeline::TrackProgress(pipeline::Stage::Reset);
    return -1;
  }
  // The run is moved only after resampling has read it; from here on it is empty or unspecified.
  loadedRun = std::move(*run);
  pipeline::storeBlock(*grid.block, QUELTdata);
  // The largest delay is the last index of the block: 500 points allow up to 499.
  panel::setMaximum(panel::mainpanel, MP::FilterDelay, grid.block->count() - 1);
  pipeline::TrackProgress(pipeline::Stage::Loaded);
  return 0;
}

int Load(int, int control, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  if (panel::textBgColor(panel::mainpanel, MP::Columns) == panel::Color::Red) {
    panel::messagePopup("Error", "Column format is not valid", columnsDetail());
    return -1;
  }
  if (control == MP::LoadNeg) return chooseNegativeFile();
  return loadRun(control);
}

} // namespace quelt::importing
