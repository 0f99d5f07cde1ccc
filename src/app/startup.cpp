/*
 * Brings the program's global state from nothing to a usable panel and takes the panels down
 * again. startUp builds both panels, applies what depends on the default values, and records the
 * settings text before default.ini is loaded. That order matters: freshStartSettings is the
 * baseline that reports get, so what default.ini changes counts as a difference from it.
 */
#include "app/startup.h"

#include "app/callbacks.h"
#include "app/menu.h"
#include "app/program_state.h"
#include "app/settings_file.h"
#include "app/view_mode.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/calibration_model.h"
#include "session/column_format.h"
#include "session/data_store.h"

#include <exception>

namespace quelt::app {

void resetProgramState() {
  session::resetDataStore();
  panel::discardAllPanels();
  viewMode = 0;
  loadDefaultSettings = 0;
  freshStartSettings.clear();
}

int startUp(std::shared_ptr<panel::Dialogs> dialogs) {
  // Every start begins from program start; in a fresh process that writes nothing (the data
  // store's pages are handed out anew, not cleared).
  resetProgramState();
  panel::setDialogs(std::move(dialogs));
  try {
    auto main = panel::buildMainPanel();
    bindCallbacks(*main);
    panel::mainpanel = panel::loadPanel(std::move(main));
    panel::waitpanel = panel::loadPanel(panel::buildWaitPanel());
  } catch (const std::exception&) {
    // The main panel may already be loaded when the wait panel fails, so both are cleared.
    panel::discardAllPanels();
    return -1;
  }
  panel::displayPanel(panel::mainpanel);
  panel::displayPanel(panel::waitpanel);
  ApplyViewMode();
  session::Init(0, panel::MainPanel::ParserDefaults, panel::Event::Commit, nullptr, 0, 0);
  session::CalibrationTable(0, 0, panel::Event::Commit, nullptr, 0, 0);
  freshStartSettings = currentSettingsText();
  // Makes the Load command on the next line take default.ini without opening a dialog.
  loadDefaultSettings = 1;
  Menu(0, panel::SettingsMenu::Load, nullptr, 0);
  panel::hidePanel(panel::waitpanel);
  return 0;
}

void shutDown() {
  if (panel::panelExists(panel::waitpanel)) panel::discardPanel(panel::waitpanel);
  if (panel::panelExists(panel::mainpanel)) panel::discardPanel(panel::mainpanel);
  panel::waitpanel = 0;
  panel::mainpanel = 0;
}

} // namespace quelt::app
