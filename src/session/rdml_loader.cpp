/*
 * Puts one reaction of an RDML file through the same final steps as a run file. loadReaction
 * checks the column format, records the file and the reaction's origin in shared state, reads the
 * reaction as a run and hands it to finishLoad, which builds the window title from that state.
 */
#include "session/rdml_loader.h"

#include "import/reaction_reading.h"
#include "panel/colors.h"
#include "panel/dialogs.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/column_format.h"
#include "session/data_store.h"
#include "session/run_loader.h"

#include <filesystem>

namespace quelt::session {

using namespace quelt::importing;

namespace MP = quelt::panel::MainPanel;

std::optional<analysis::ReactionOrigin> loadedReaction;

std::string reactionTitle(const std::string& path, const analysis::ReactionOrigin& origin) {
  std::string title = std::filesystem::path(path).filename().string() + ", well " + origin.well +
                      ", sample " + origin.sample + " (" + origin.channels[0].sampleType + ")";
  // A channel with an empty target adds nothing to the title.
  for (const analysis::ReactionOrigin::Channel& channel : origin.channels)
    if (!channel.target.empty()) title += ", target " + channel.target + " of run " + channel.run;
  return title;
}

std::optional<rdml::Problem> formatFitsReactions(bool withTargetB) {
  return formatFitsReactions(currentColumnMap(), withTargetB);
}

// Both format checks come before any shared state changes, so a refusal there leaves the earlier
// run and its names in place. An empty targetB asks for a format that works without channel B.
int loadReaction(const std::string& path, const rdml::ChosenReaction& chosen,
                 const std::string& targetA, const std::string& targetB,
                 std::optional<analysis::ReactionOrigin> origin) {
  if (panel::textBgColor(panel::mainpanel, MP::Columns) == panel::Color::Red) {
    panel::messagePopup("Error", "Column format is not valid");
    return -1;
  }
  if (const auto problem = formatFitsReactions(!targetB.empty())) {
    panel::messagePopup("Error", problem->text);
    return -1;
  }
  session::QUELTfilename = path;
  // Must be set before finishLoad, which picks the title by it; without an origin the title falls
  // back to the file name.
  loadedReaction = std::move(origin);
  panel::setString(panel::mainpanel, MP::Filename,
                   std::filesystem::path(path).filename().string() + " " + chosen.reaction->well);
  ReactionReading reading = readReaction(path, chosen, targetA, targetB, currentColumnMap());
  return finishLoad(std::move(reading.run), reading.messages);
}

} // namespace quelt::session
