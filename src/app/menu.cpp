#include "app/menu.h"

#include "app/data_export.h"
#include "app/program_state.h"
#include "app/rdml_browser.h"
#include "app/settings_file.h"
#include "app/version.h"
#include "app/view_mode.h"
#include "import/calibration_sequence.h"
#include "import/run_loader.h"
#include "plot/graph_cursors.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/main_panel.h"
#include "ui/toolkit.h"

namespace quelt::app {

const char* const kAboutText =
    "QUELT Analysis v1.0 \xE2\x80\x94 time to positivity and calibration of isothermal "
    "amplification runs (build " QUELT_BUILD_VERSION ")";

namespace {

void setViewMode(int mode) {
  viewMode = mode;
  ApplyViewMode();
}

} // namespace

void Menu(int, int menuItem, void*, int) {
  namespace MP = ui::MainPanel;
  switch (menuItem) {
  case ui::FileMenu::Load:
    importing::Load(0, MP::Load, ui::Event::Commit, nullptr, 0, 0);
    break;
  case ui::FileMenu::LoadNeg:
    importing::Load(0, MP::LoadNeg, ui::Event::Commit, nullptr, 0, 0);
    break;
  case ui::FileMenu::LoadAutoCal:
    importing::AutoCal(0, MP::AutoCal, ui::Event::Commit, nullptr, 0, 0);
    break;
  case ui::FileMenu::Export:
    exportCommand();
    break;
  case ui::FileMenu::OpenRdml:
    openRdmlCommand();
    break;
  case ui::FileMenu::ExportRdml:
    exportRdmlCommand();
    break;
  case ui::FileMenu::Quit:
    Quit(0, 0, ui::Event::Commit, nullptr, 0, 0);
    break;
  case ui::EditMenu::UndoCursorMove:
    plot::RestoreFoundTtp();
    break;
  case ui::ViewMenu::Beginner:
    setViewMode(0);
    break;
  case ui::ViewMenu::Intermediate:
    setViewMode(1);
    break;
  case ui::ViewMenu::Advanced:
    setViewMode(2);
    break;
  case ui::SettingsMenu::Load:
    loadSettingsCommand();
    break;
  case ui::SettingsMenu::Save:
    saveSettingsCommand();
    break;
  case ui::HelpMenu::Contents:
    ui::dialogs().showHelp();
    break;
  case ui::HelpMenu::About:
    ui::messagePopup("About", kAboutText);
    break;
  default:
    break;
  }
}

int Quit(int, int, int event, void*, int, int) {
  if (event == ui::Event::Commit) ui::quitUserInterface(0);
  return 0;
}

} // namespace quelt::app
