/*
 * Routes each menu item to the code that carries it out. Items that also exist as panel controls
 * call that control's callback with a commit event, so menu and button share one path; the others
 * call a command directly.
 */
#include "app/menu.h"

#include "analysis/version.h"
#include "app/data_export.h"
#include "app/program_state.h"
#include "app/rdml_browser.h"
#include "app/settings_file.h"
#include "app/view_mode.h"
#include "import/calibration_sequence.h"
#include "import/run_loader.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "plot/graph_cursors.h"

namespace quelt::app {

// The escaped bytes are an em dash in UTF-8. The space after them ends the last hex escape, which
// a hex digit there would extend.
const char* const kAboutText =
    "QUELT Analysis v1.0 \xE2\x80\x94 time to positivity and calibration of isothermal "
    "amplification runs (build " QUELT_BUILD_VERSION ")";

namespace {

// ApplyViewMode is passed no mode, so viewMode is set before the call.
void setViewMode(int mode) {
  viewMode = mode;
  ApplyViewMode();
}

} // namespace

void Menu(int, int menuItem, void*, int) {
  namespace MP = panel::MainPanel;
  switch (menuItem) {
  case panel::FileMenu::Load:
    importing::Load(0, MP::Load, panel::Event::Commit, nullptr, 0, 0);
    break;
  case panel::FileMenu::LoadNeg:
    importing::Load(0, MP::LoadNeg, panel::Event::Commit, nullptr, 0, 0);
    break;
  case panel::FileMenu::LoadAutoCal:
    importing::AutoCal(0, MP::AutoCal, panel::Event::Commit, nullptr, 0, 0);
    break;
  case panel::FileMenu::Export:
    exportCommand();
    break;
  case panel::FileMenu::OpenRdml:
    openRdmlCommand();
    break;
  case panel::FileMenu::ExportRdml:
    exportRdmlCommand();
    break;
  case panel::FileMenu::Quit:
    Quit(0, 0, panel::Event::Commit, nullptr, 0, 0);
    break;
  case panel::EditMenu::UndoCursorMove:
    plot::RestoreFoundTtp();
    break;
  case panel::ViewMenu::Beginner:
    setViewMode(0);
    break;
  case panel::ViewMenu::Intermediate:
    setViewMode(1);
    break;
  case panel::ViewMenu::Advanced:
    setViewMode(2);
    break;
  case panel::SettingsMenu::Load:
    loadSettingsCommand();
    break;
  case panel::SettingsMenu::Save:
    saveSettingsCommand();
    break;
  case panel::HelpMenu::Contents:
    panel::dialogs().showHelp();
    break;
  case panel::HelpMenu::About:
    panel::messagePopup("About", kAboutText);
    break;
  // An unknown item does nothing.
  default:
    break;
  }
}

// Controls can send other events too; those are ignored, and only a commit ends the event loop.
int Quit(int, int, int event, void*, int, int) {
  if (event == panel::Event::Commit) panel::quitUserInterface(0);
  return 0;
}

} // namespace quelt::app
