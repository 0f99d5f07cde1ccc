#include "app/startup.h"

#include "app/callbacks.h"
#include "app/menu.h"
#include "app/program_state.h"
#include "app/settings_file.h"
#include "app/view_mode.h"
#include "data/data_store.h"
#include "import/column_format.h"
#include "quant/calibration_model.h"
#include "ui/events.h"
#include "ui/main_panel.h"
#include "ui/toolkit.h"

#include <exception>

namespace quelt::app {

void resetProgramState() {
  data::resetDataStore();
  ui::discardAllPanels();
  viewMode = 0;
  loadDefaultSettings = 0;
  freshStartSettings.clear();
}

int startUp(std::shared_ptr<ui::Dialogs> dialogs) {
  // Every start begins from program start; in a fresh process that writes nothing (the data
  // store's pages are handed out anew, not cleared).
  resetProgramState();
  ui::setDialogs(std::move(dialogs));
  try {
    auto main = ui::buildMainPanel();
    bindCallbacks(*main);
    ui::mainpanel = ui::loadPanel(std::move(main));
    ui::waitpanel = ui::loadPanel(ui::buildWaitPanel());
  } catch (const std::exception&) {
    ui::discardAllPanels();
    return -1;
  }
  ui::displayPanel(ui::mainpanel);
  ui::displayPanel(ui::waitpanel);
  ApplyViewMode();
  importing::Init(0, ui::MainPanel::ParserDefaults, ui::Event::Commit, nullptr, 0, 0);
  quant::CalibrationTable(0, 0, ui::Event::Commit, nullptr, 0, 0);
  freshStartSettings = currentSettingsText();
  loadDefaultSettings = 1;
  Menu(0, ui::SettingsMenu::Load, nullptr, 0);
  ui::hidePanel(ui::waitpanel);
  return 0;
}

void shutDown() {
  if (ui::panelExists(ui::waitpanel)) ui::discardPanel(ui::waitpanel);
  if (ui::panelExists(ui::mainpanel)) ui::discardPanel(ui::mainpanel);
  ui::waitpanel = 0;
  ui::mainpanel = 0;
}

} // namespace quelt::app
