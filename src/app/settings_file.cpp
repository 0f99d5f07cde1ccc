#include "app/settings_file.h"

#include "app/program_state.h"
#include "app/settings_controls.h"
#include "app/settings_document.h"
#include "app/settings_storage.h"
#include "app/view_mode.h"
#include "import/column_format.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "quant/calibration_model.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace quelt::app {

namespace {

namespace MP = panel::MainPanel;
using T = SettingType;
using S = SettingShape;

constexpr std::string_view kProductId = "QUELT_ANALYSIS_V1";

// One saved control: where it goes in the file and in which form. Order is file order.
struct SettingRow {
  int control;
  const char* section;
  const char* key;
  SettingType valueType;
  SettingShape shape;
};

constexpr SettingRow kContent[] = {
    {MP::IntTime, "Init", "Integration time", T::Unsigned, S::Single},
    {MP::TimeData, "Init", "Time data", T::Integer, S::Single},
    {MP::NullVal, "Init", "Null value", T::Double, S::Single},
    {MP::SaturtationVal, "Init", "Saturation value", T::Double, S::Single},
    {MP::Columns, "Init", "Current parser", T::String, S::Single},
    {MP::ParserDefaults, "InitList1", "Parser defaults", T::String, S::RingItems},
    {MP::AutoAnalysis, "Init", "Auto analysis", T::Integer, S::Single},
    {MP::FilterFreq, "Filter", "Filter window", T::Double, S::Single},
    {MP::FilterOrder, "Filter", "Filter order", T::Unsigned, S::Single},
    {MP::DelayCompensation, "Filter", "Delay compensation", T::Integer, S::Single},
    {MP::StartTemp, "Crop", "Start temp", T::Double, S::Single},
    {MP::DecimationRes, "Analysis", "Decimation resolution", T::Double, S::Single},
    {MP::NormTime, "Analysis", "Normalization time", T::Double, S::Single},
    {MP::PosTime, "Analysis", "Positive time", T::Double, S::Single},
    {MP::DecimationType, "Analysis", "Decimation type", T::Integer, S::Single},
    {MP::SubtractNeg, "Analysis", "Subtract negative", T::Integer, S::Single},
    {MP::SearchVal, "Search", "Search value", T::Double, S::Single},
    {MP::PeakWidth, "Search", "Peak width", T::Double, S::Single},
    {MP::SearchType, "Search", "Search type", T::Integer, S::Single},
    {MP::ActualGain, "Search", "Use actual gain", T::Integer, S::Single},
    {MP::AutoThreshold, "Search", "Auto threshold", T::Integer, S::Single},
    {MP::ModelGain, "Model", "Gain", T::Double, S::Single},
    {MP::ModelOffset, "Model", "Offset", T::Double, S::Single},
    {MP::CalibrationTable, "Model", "Calibration table", T::Double, S::TableCells},
    {MP::FilterComparison, "Plot", "Filter comparison", T::Integer, S::Single},
    {MP::DecimComparison, "Plot", "Decimation comparison", T::Integer, S::Single},
};

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

SettingsDocument currentSettings() {
  SettingsDocument document;
  document.putString("Setting source", "Product ID", kProductId);
  document.putInt("Interface", "View mode", viewMode);
  for (const SettingRow& row : kContent)
    writeSetting(panel::mainpanel, row.control, document, row.section, row.key, row.valueType,
                 row.shape);
  return document;
}

// Sets the controls without their callbacks, then brings view mode, column format and
// calibration colours into force as the controls' own commits would.
void applySettings(const SettingsDocument& document) {
  panel::clearRing(panel::mainpanel, MP::ParserDefaults);
  if (const auto mode = document.getInt("Interface", "View mode")) viewMode = *mode;
  // Files saved before the automatic threshold existed search with their typed Value.
  panel::setInt(panel::mainpanel, MP::AutoThreshold, 0);
  for (const SettingRow& row : kContent)
    readSetting(panel::mainpanel, row.control, document, row.section, row.key, row.valueType,
                row.shape);
  ApplyViewMode();
  importing::Init(0, 0, panel::Event::Commit, nullptr, 0, 0);
  quant::CalibrationTable(0, 0, panel::Event::Commit, nullptr, 0, 0);
}

} // namespace

namespace {

std::string incompatibleDetail(const std::filesystem::path& path) {
  return path.filename().string() + " has no Product ID \"" + std::string(kProductId) +
         "\" in its [Setting source] section";
}

} // namespace

SettingsLoad loadSettingsFrom(const std::filesystem::path& path) {
  const auto text = readSettingsText(path);
  if (!text) return SettingsLoad::Unreadable;
  const SettingsDocument document = SettingsDocument::fromText(*text);
  const auto productId = document.getString("Setting source", "Product ID");
  if (!productId || !equalIgnoringCase(*productId, kProductId)) {
    panel::messagePopup("Error", "This settings file is not compatible", incompatibleDetail(path));
    return SettingsLoad::Incompatible;
  }
  applySettings(document);
  return SettingsLoad::Loaded;
}

void loadSettingsCommand() {
  std::filesystem::path path = "default.ini";
  if (loadDefaultSettings == 0) {
    const auto chosen = panel::dialogs().openFile("Choose file to load", "*.ini");
    if (!chosen) return;
    path = *chosen;
  } else {
    loadDefaultSettings = 0;
  }
  loadSettingsFrom(path);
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
  if (!chosen) return;
  saveSettingsTo(*chosen);
}

} // namespace quelt::app
