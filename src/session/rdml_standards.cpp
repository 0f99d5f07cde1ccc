/*
 * Runs the standards through the normal load and search one by one, then fills the calibration
 * table from the collected results and fits the model. The runs share the window's single loaded
 * run, so a ratio has to be read before the next standard is loaded.
 */
#include "session/rdml_standards.h"

#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/calibration_sequence.h"
#include "session/rdml_loader.h"

#include <algorithm>
#include <filesystem>

namespace quelt::session {

using namespace quelt::importing;

namespace {

namespace MP = quelt::panel::MainPanel;

} // namespace

// Each standard's reaction must be one of selection.reactions, since the lookup result is used
// directly. A standard that fails to load does not end the loop, unlike a run in AutoCal.
void calibrateFromStandards(const std::string& path, const rdml::Selection& selection,
                            const std::string& targetA, const std::string& targetB,
                            std::vector<StandardResult>& standards) {
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
  panel::setString(panel::mainpanel, MP::CalFilename,
                   std::filesystem::path(path).filename().string());
  clearCalibrationTable();
  for (StandardResult& standard : standards) {
    const auto chosen =
        std::find_if(selection.reactions.begin(), selection.reactions.end(),
                     [&standard](const auto& c) { return c.reaction == standard.reaction; });
    // With AutoAnalysis on the load returns only after the search has run.
    standard.loaded = loadReaction(path, *chosen, targetA, targetB) == 0;
    standard.ratio = searchedRatio(); // 0.0 unless the search found a usable ratio
    // A ratio counts only if this standard's own load succeeded; 0.0 stands for no ratio.
    standard.foundRatio = standard.loaded && standard.ratio != 0.0;
  }
  // The rows are chosen once every standard has its result, so table rows need not line up with
  // the standards.
  const auto rows = tableRowsOf(standards);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const int r = static_cast<int>(row) + 1;
    panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 1, r, rows[row].first);
    panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 2, r, rows[row].second);
  }
  // The table's callback recolours the rows first; the second call passes Model as the control,
  // which asks for a fit rather than a re-evaluation.
  panel::callControlCallback(MP::CalibrationTable, 0, panel::Event::Commit);
  panel::callControlCallback(MP::Model, MP::Model, panel::Event::Commit);
}

} // namespace quelt::session
