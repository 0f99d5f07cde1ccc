/*
 * Loads one reaction into the window's run: it checks the column format, shows the file and well,
 * has readReaction build a run and hands that to finishLoad, whose result it returns.
 */
#include "import/rdml_loader.h"

#include "data/data_store.h"
#include "import/column_format.h"
#include "import/reaction_reading.h"
#include "import/run_loader.h"
#include "panel/colors.h"
#include "panel/dialogs.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"

#include <filesystem>

namespace quelt::importing {

namespace MP = quelt::panel::MainPanel;

std::optional<rdml::Problem> formatFitsReactions(bool withTargetB) {
  return formatFitsReactions(currentColumnMap(), withTargetB);
}

int loadReaction(const std::string& path, const rdml::ChosenReaction& chosen,
                 const std::string& targetA, const std::string& targetB) {
  // The red background of the Columns control is itself the mark of an invalid format.
  if (panel::textBgColor(panel::mainpanel, MP::Columns) == panel::Color::Red) {
    panel::messagePopup("Error", "Column format is not valid");
    return -1;
  }
  if (const auto problem = formatFitsReactions(!targetB.empty())) {
    panel::messagePopup("Error", problem->text);
    return -1;
  }
  // Set only after both checks, so a refused load leaves the previous file name in place.
  data::QUELTfilename = path;
  panel::setString(panel::mainpanel, MP::Filename,
                   std::filesystem::path(path).filename().string() + " " + chosen.reaction->well);
  ReactionReading reading = readReaction(path, chosen, targetA, targetB, currentColumnMap());
  return finishLoad(std::move(reading.run), reading.messages);
}

} // namespace quelt::importing
