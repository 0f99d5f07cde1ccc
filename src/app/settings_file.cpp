/*
 * Carries the panel's settings to and from files and plain text. Saving turns the panel into a
 * document, then into text, then into a file; loading runs the other way and checks compatibility
 * before it touches a control. Loading from a file and from a text both end in applySettings, so
 * the follow-up work that silent setting leaves undone is in one place.
 */
#include "app/settings_file.h"

#include "app/program_state.h"
#include "app/view_mode.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/panel_settings.h"
#include "panel/toolkit.h"
#include "session/calibration_model.h"
#include "session/column_format.h"
#include "session/search.h"
#include "settings/settings_document.h"
#include "settings/settings_file.h"
#include "settings/settings_storage.h"

#include <string_view>

namespace quelt::app {

using settings::readSettingsText;
using settings::SettingsDocument;
using settings::writeSettingsText;

namespace {

namespace MP = panel::MainPanel;

settings::SettingsDocument currentSettings() {
  return settings::documentOf(panel::PanelSettings(viewMode));
}

// Sets the controls without their callbacks, then brings view mode, column format and
// calibration colours into force as the controls' own commits would.
void applySettings(const settings::SettingsDocument& document) {
  panel::PanelSettings controls(viewMode);
  // Has to come before the calls below: they clear names the old values came from and refresh what
  // depends on the new ones.
  settings::applyDocument(document, controls);
  // The Value and the calibration table are now the file's: no sequence file named them.
  session::autoValueRun.clear();
  panel::setValueDoubt(panel::mainpanel, MP::SearchVal, "");
  panel::setString(panel::mainpanel, MP::CalFilename, "");
  ApplyViewMode();
  session::Init(0, 0, panel::Event::Commit, nullptr, 0, 0);
  session::CalibrationTable(0, 0, panel::Event::Commit, nullptr, 0, 0);
}

} // namespace

namespace {

std::string incompatibleDetail(const std::filesystem::path& path) {
  return path.filename().string() + " has no Product ID \"" + std::string(settings::kProductId) +
         "\" in its [Setting source] section";
}

} // namespace

SettingsLoad loadSettingsFrom(const std::filesystem::path& path) {
  const auto text = readSettingsText(path);
  // No message is shown here. The return value alone tells of it, and loadSettingsCommand drops
  // that, so a start without a readable default.ini goes on quietly with the settings already on
  // the panel.
  if (!text) return SettingsLoad::Unreadable;
  const SettingsDocument document = SettingsDocument::fromText(*text);
  // Tested before applySettings, so a rejected file changes nothing on the panel.
  if (!settings::isCompatible(document)) {
    panel::messagePopup("Error", "This settings file is not compatible", incompatibleDetail(path));
    return SettingsLoad::Incompatible;
  }
  applySettings(document);
  return SettingsLoad::Loaded;
}

void loadSettingsCommand() {
  // A relative path, so it is looked up in the process's current folder.
  std::filesystem::path path = "default.ini";
  if (loadDefaultSettings == 0) {
    const auto chosen = panel::dialogs().openFile("Choose file to load", "*.ini");
    if (!chosen) return;
    path = *chosen;
  } else {
    // The flag works once: startUp sets it for its own load, and the next Load command asks for a
    // file again.
    loadDefaultSettings = 0;
  }
  loadSettingsFrom(path);
}

void applySettingsText(const std::string& text) {
  // Unlike loadSettingsFrom, this does not look for the Product ID; a text without it is applied
  // as well.
  applySettings(SettingsDocument::fromText(text));
}

std::string currentSettingsText() {
  return currentSettings().toText();
}

files::WriteResult saveSettingsTo(const std::filesystem::path& path) {
  files::WriteResult result = writeSettingsText(path, currentSettingsText());
  if (result.ok())
    panel::messagePopup("Success", "Your settings file has been saved");
  else
    panel::messagePopup("Error",
                        "Could not write settings to disk. Try running in administrator mode",
                        path.string() + ": " + result.error);
  return result;
}

void saveSettingsCommand() {
  const auto chosen = panel::dialogs().saveFile("Choose file to save to", "*.ini");
  // A cancelled dialog writes nothing and shows no message.
  if (!chosen) return;
  saveSettingsTo(*chosen);
}

} // namespace quelt::app
