// The settings reader: the bytes are read as a settings file, the document is written and read
// back, and the bytes are loaded into the program as Settings > Load would load them. Between
// inputs the fresh start's settings are loaded again, so that every input meets the same panel.

#include "app/program_state.h"
#include "settings/settings_document.h"
#include "app/settings_file.h"
#include "fuzz_program.h"
#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace quelt;
using settings::SettingsDocument;
using fuzz::require;
namespace MP = panel::MainPanel;

// The items the program reads, and a few that hand-edited files may hold.
constexpr std::pair<const char*, const char*> kItems[] = {
    {"Setting source", "Product ID"},
    {"Interface", "View mode"},
    {"Init", "Integration time"},
    {"Init", "Time data"},
    {"Init", "Null value"},
    {"Init", "Current parser"},
    {"InitList1", "Parser defaults,Label0"},
    {"InitList1", "Parser defaults,Value2"},
    {"Filter", "Filter window"},
    {"Filter", "Filter order"},
    {"Model", "Gain"},
    {"Model", "Calibration table1,1"},
    {"a", "b"},
    {"", ""},
};

constexpr int kControls[] = {
    MP::IntTime,          MP::TimeData,       MP::NullVal,     MP::SaturtationVal,
    MP::AutoAnalysis,     MP::FilterFreq,     MP::FilterOrder, MP::DelayCompensation,
    MP::StartTemp,        MP::DecimationRes,  MP::NormTime,    MP::PosTime,
    MP::DecimationType,   MP::SubtractNeg,    MP::SearchVal,   MP::PeakWidth,
    MP::SearchType,       MP::ActualGain,     MP::ModelGain,   MP::ModelOffset,
    MP::FilterComparison, MP::DecimComparison};

// Doubles are written with 16 significant digits ("%.16g"), which keeps every double to within
// a unit in its 16th digit but not always to the last bit.
bool sameDouble(std::optional<double> a, std::optional<double> b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a || *a == *b) return true;
  return std::isfinite(*a) && std::abs(*a - *b) <= 1e-15 * std::abs(*a);
}

// The program never writes what it read as it stands: it reads values into controls and writes
// the controls' values. So every value the reader gives, put back as the program puts it, must
// read back the same, and the text written must not change when read and written again.
void checkWriteAndReadBack(const SettingsDocument& document) {
  SettingsDocument rewritten;
  for (const auto& [section, key] : kItems) {
    const std::string k(key);
    if (const auto value = document.getString(section, key))
      rewritten.putString(section, k + " string", *value);
    if (const auto value = document.getInt(section, key))
      rewritten.putInt(section, k + " int", *value);
    if (const auto value = document.getUnsigned(section, key))
      rewritten.putUnsigned(section, k + " unsigned", *value);
    if (const auto value = document.getDouble(section, key))
      rewritten.putDouble(section, k + " double", *value);
  }
  const std::string text = rewritten.toText();
  const SettingsDocument again = SettingsDocument::fromText(text);
  for (const auto& [section, key] : kItems) {
    const std::string k(key);
    require(document.getString(section, key) == again.getString(section, k + " string"),
            "a string changed when written and read back");
    require(document.getInt(section, key) == again.getInt(section, k + " int"),
            "an integer changed when written and read back");
    require(document.getUnsigned(section, key) == again.getUnsigned(section, k + " unsigned"),
            "an unsigned value changed when written and read back");
    require(sameDouble(document.getDouble(section, key), again.getDouble(section, k + " double")),
            "a double changed when written and read back");
    require(rewritten.itemCount(section) == again.itemCount(section),
            "a section's item count changed when written and read back");
  }
  require(again.toText() == text, "writing what was read back gives other text");
}

// Whatever a string holds, the program writes it so that it reads back unchanged.
void checkStringSurvives(std::string_view value) {
  SettingsDocument document;
  document.putString("Init", "Current parser", value);
  document.putString("InitList1", "Parser defaults,Label3", value);
  const SettingsDocument again = SettingsDocument::fromText(document.toText());
  require(again.getString("Init", "Current parser") == std::string(value),
          "a string value did not survive writing");
  require(again.getString("InitList1", "Parser defaults,Label3") == std::string(value),
          "a ring label did not survive writing");
}

struct PanelState {
  std::vector<double> values;
  std::string columns;
  int ringItems = 0;
  int viewMode = 0;
  int columnsColour = 0;
  bool operator==(const PanelState&) const = default;
};

PanelState panelState() {
  PanelState state;
  for (const int control : kControls)
    state.values.push_back(panel::getDouble(panel::mainpanel, control));
  for (int row = 1; row <= 6; ++row)
    for (int column = 1; column <= 2; ++column)
      state.values.push_back(panel::cellValue(panel::mainpanel, MP::CalibrationTable, column, row));
  state.columns = panel::getString(panel::mainpanel, MP::Columns);
  state.ringItems = panel::ringItemCount(panel::mainpanel, MP::ParserDefaults);
  state.viewMode = app::viewMode;
  state.columnsColour = panel::textBgColor(panel::mainpanel, MP::Columns);
  return state;
}

const std::filesystem::path& freshStartSettings() {
  static const std::filesystem::path path = [] {
    fuzz::FuzzProgram& program = fuzz::FuzzProgram::get();
    const std::filesystem::path fresh = program.folder() / "fresh.ini";
    program.dialogs().answer(fresh.string());
    panel::dispatchMenu(panel::mainpanel, panel::SettingsMenu::Save);
    require(std::filesystem::exists(fresh), "the fresh start's settings were not saved");
    return fresh;
  }();
  return path;
}

void checkProgramLoad(std::span<const std::uint8_t> bytes) {
  fuzz::FuzzProgram& program = fuzz::FuzzProgram::get();
  const std::filesystem::path& fresh = freshStartSettings();
  const auto path = program.write("settings.ini", bytes);
  program.dialogs().clear();
  const PanelState before = panelState();
  switch (app::loadSettingsFrom(path)) {
  case app::SettingsLoad::Unreadable:
    require(false, "a regular file of settings was not read");
    break;
  case app::SettingsLoad::Incompatible:
    require(panelState() == before, "an incompatible file changed the panel");
    require(program.dialogs().messages().size() == 1, "incompatible without one message");
    break;
  case app::SettingsLoad::Loaded: {
    const int colour = panel::textBgColor(panel::mainpanel, MP::Columns);
    require(colour == panel::Color::Green || colour == panel::Color::Red,
            "Columns neither green nor red");
    for (const int control : kControls)
      require(!std::isnan(panel::getDouble(panel::mainpanel, control)), "a control holds NaN");
    require(app::loadSettingsFrom(fresh) == app::SettingsLoad::Loaded,
            "the fresh start's settings did not load");
    break;
  }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const SettingsDocument document = SettingsDocument::fromText(text);
  checkWriteAndReadBack(document);
  checkStringSurvives(text);
  checkProgramLoad(std::span<const std::uint8_t>(data, size));
  return 0;
}
