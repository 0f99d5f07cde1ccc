/*
 * Loads run files, and finishes the load of any run, into the window's shared blocks. Load refuses
 * an unchecked column format, then either records a negative file or reads a run and passes it to
 * finishLoad, which the RDML loader also uses. finishLoad resamples the run to a grid, stores both
 * and reports the stage. The colours of Columns and LoadNeg act as state here, deciding what may
 * be loaded.
 */
#include "session/run_loader.h"

#include "import/grid.h"
#include "import/run_reading.h"
#include "panel/colors.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/column_format.h"
#include "session/data_store.h"
#include "session/rdml_loader.h"
#include "session/stage_tracker.h"
#include "session/stored_blocks.h"

#include <optional>
#include <string>

namespace quelt::session {

using namespace quelt::importing;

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

// Only the path is recorded; the file is read with the next run. Cancelling keeps the earlier path
// and colour. Green lifts the block that yellow puts on loading a run.
int chooseNegativeFile() {
  if (panel::buttonColor(panel::mainpanel, MP::LoadNeg) == panel::Color::Red) {
    panel::messagePopup("Warning",
                        "The current column format does not expect a negative data file");
    return 0;
  }
  const std::optional<std::string> path = panel::dialogs().openFile("Load negative data", "*.csv");
  if (!path) return 0;
  NEGfilename = *path;
  panel::setString(panel::mainpanel, MP::NegFilename, shownName(NEGfilename));
  panel::setButtonColor(panel::mainpanel, MP::LoadNeg, panel::Color::Green);
  session::showLoadReadiness();
  return 0;
}

// The reaction is cleared first, or finishLoad would title this run with the well and sample of an
// earlier RDML load.
int readRunFiles() {
  loadedReaction.reset();
  panel::setString(panel::mainpanel, MP::Filename, shownName(QUELTfilename));
  RunReading reading = readRun(QUELTfilename, NEGfilename, currentColumnMap(), profilesOnPanel());
  return finishLoad(std::move(reading.run), reading.messages);
}

// Returns 0 both after a load and when the user cancels the file dialog, so 0 alone does not prove
// that a new run is in place.
int loadRun(int control) {
  if (panel::buttonColor(panel::mainpanel, MP::LoadNeg) == panel::Color::Yellow) {
    panel::messagePopup("Error", "The current column format expects a negative data file");
    return -1;
  }
  // The calibration runner has put the path in place and keeps its own wait panel.
  const bool fromCalibration = control == MP::AutoCal;
  if (!fromCalibration) {
    const std::optional<std::string> path = panel::dialogs().openFile("Load QUELT data", "*.csv");
    if (!path) return 0;
    QUELTfilename = *path;
    panel::displayPanel(panel::waitpanel);
  }
  const int status = readRunFiles();
  if (!fromCalibration) {
    // Announced for loads the user started and that succeeded, not for the runs of a calibration
    // sequence.
    if (status == 0) panel::dialogs().runLoaded(QUELTfilename);
    panel::hidePanel(panel::waitpanel);
  }
  return status;
}

} // namespace

// Ring items 0 and 1 are the custom entry and the add-to-list command, so profiles start at 2; a
// ring with just those two gives an empty list.
std::vector<Profile> profilesOnPanel() {
  std::vector<Profile> profiles;
  const int items = panel::ringItemCount(panel::mainpanel, MP::ParserDefaults);
  for (int i = 2; i < items; ++i)
    profiles.push_back({panel::ringLabel(panel::mainpanel, MP::ParserDefaults, i),
                        panel::ringText(panel::mainpanel, MP::ParserDefaults, i)});
  return profiles;
}

// Messages are shown whether or not there is a run, so a successful load can still carry warnings.
// Either failure, no run or no grid, resets the stages and returns -1 before loadedRun or
// QUELTdata is replaced.
int finishLoad(std::optional<data::Run> run, const text::Messages& messages) {
  show(messages);
  if (!run) {
    session::TrackProgress(session::Stage::Reset);
    return -1;
  }
  const GridResult grid = resampleRun(*run, currentColumnMap());
  show(grid.messages);
  if (!grid.block) {
    session::TrackProgress(session::Stage::Reset);
    return -1;
  }
  panel::setPanelSubtitle(panel::mainpanel, loadedReaction
                                                ? reactionTitle(QUELTfilename, *loadedReaction)
                                                : shownName(QUELTfilename));
  // The run is moved from here, so the resampling above has to be finished with it.
  loadedRun = std::move(*run);
  session::storeBlock(*grid.block, QUELTdata);
  // The delay must stay below the sample count: 600 grid samples allow at most 599.
  panel::setMaximum(panel::mainpanel, MP::FilterDelay, grid.block->count() - 1);
  // Comes last because with AutoAnalysis on it sets off the later stages, which need the stored
  // block and the new limit.
  session::TrackProgress(session::Stage::Loaded);
  return 0;
}

int Load(int, int control, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  // Applies to negative files as well. The yellow LoadNeg check sits in loadRun instead, since
  // choosing a negative file is what clears it.
  if (panel::textBgColor(panel::mainpanel, MP::Columns) == panel::Color::Red) {
    panel::messagePopup("Error", "Column format is not valid", columnsDetail());
    return -1;
  }
  if (control == MP::LoadNeg) return chooseNegativeFile();
  return loadRun(control);
}

} // namespace quelt::session
