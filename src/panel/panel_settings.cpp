/*
 * Reads and writes settings through the main panel's controls. controlOf joins the two sides by
 * matching a setting's described name with a control's constant, and the accessors hand the
 * identifier it finds to the toolkit calls. Calibration cells skip that search and address their
 * table directly. panelSettingValues instead copies all settings into a separate object, which
 * later edits on the panel do not reach through this code.
 */
#include "panel/panel_settings.h"

#include "panel/main_panel.h"
#include "panel/toolkit.h"

#include <stdexcept>

namespace quelt::panel {

// Each call searches the panel's controls one by one. A setting whose name matches no constant
// throws, so callers need not test the identifier.
int controlOf(settings::Setting s) {
  const Control* c = panel(mainpanel).findByConstant(std::string(settings::describe(s).name));
  if (c == nullptr) throw std::logic_error("a setting without its control");
  return c->id;
}

double PanelSettings::number(settings::Setting s) const {
  return getDouble(mainpanel, controlOf(s));
}

int PanelSettings::integer(settings::Setting s) const {
  return getInt(mainpanel, controlOf(s));
}

std::string PanelSettings::text(settings::Setting s) const {
  return getString(mainpanel, controlOf(s));
}

std::vector<settings::ChoiceItem> PanelSettings::items(settings::Setting s) const {
  // Looked up once here, since the loop would otherwise repeat the whole search three times for
  // each item.
  const int id = controlOf(s);
  std::vector<settings::ChoiceItem> items;
  const int count = ringItemCount(mainpanel, id);
  for (int i = 0; i < count; ++i)
    items.push_back({ringLabel(mainpanel, id, i), ringText(mainpanel, id, i),
                     ringNumber(mainpanel, id, i)});
  return items;
}

double PanelSettings::cell(int column, int row) const {
  return cellValue(mainpanel, MainPanel::CalibrationTable, column, row);
}

void PanelSettings::setNumber(settings::Setting s, double value) {
  setDouble(mainpanel, controlOf(s), value);
}

void PanelSettings::setText(settings::Setting s, std::string_view value) {
  setString(mainpanel, controlOf(s), value);
}

void PanelSettings::appendItem(settings::Setting s, std::string_view label, std::string_view text) {
  appendRingItem(mainpanel, controlOf(s), label, text);
}

void PanelSettings::clearItems(settings::Setting s) {
  clearRing(mainpanel, controlOf(s));
}

void PanelSettings::setCell(int column, int row, double value) {
  setCellValue(mainpanel, MainPanel::CalibrationTable, column, row, value);
}

settings::SettingValues panelSettingValues(int viewMode) {
  settings::SettingValues values;
  values.setViewMode(viewMode);
  for (const settings::SettingDescription& d : settings::allSettings()) {
    // A table has no single value or limits to copy; its cells follow after this loop.
    if (d.kind == settings::SettingKind::Table) continue;
    const Control& c = panel(mainpanel).control(controlOf(d.id));
    values.setMinimum(d.id, c.minimum);
    values.setMaximum(d.id, c.maximum);
    if (d.kind == settings::SettingKind::Profile || d.kind == settings::SettingKind::Choice) {
      std::vector<settings::ChoiceItem> items;
      for (const RingItem& item : c.items)
        items.push_back({item.label, item.text, item.number});
      // The selected index travels with the list, because it has meaning only as a position in it.
      values.setItems(d.id, std::move(items), c.index);
    } else if (d.kind == settings::SettingKind::Text) {
      values.setText(d.id, c.text);
    } else {
      // Kinds not named above are taken as numeric.
      values.setNumber(d.id, c.number);
    }
  }
  // Rows and columns count from 1, so the counts themselves are the last valid indexes.
  for (int row = 1; row <= settings::kCalibrationRows; ++row)
    for (int column = 1; column <= settings::kCalibrationColumns; ++column)
      values.setCell(column, row, cellValue(mainpanel, MainPanel::CalibrationTable, column, row));
  return values;
}

} // namespace quelt::panel
