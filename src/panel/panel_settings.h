#pragma once

// The main panel's controls as the program's settings: what Settings > Save writes and what
// Settings > Load sets, by the controls' own rules (limits, whole numbers, ring items).

#include "settings/settings_file.h"
#include "settings/setting_values.h"

namespace quelt::panel {

class PanelSettings final : public settings::SettingsAccess {
public:
  // The view mode is the window's, kept beside the panel.
  explicit PanelSettings(int& viewMode) : viewMode_(viewMode) {}

  double number(settings::Setting s) const override;
  int integer(settings::Setting s) const override;
  std::string text(settings::Setting s) const override;
  std::vector<settings::ChoiceItem> items(settings::Setting s) const override;
  double cell(int column, int row) const override;
  int viewMode() const override { return viewMode_; }

  void setNumber(settings::Setting s, double value) override;
  void setText(settings::Setting s, std::string_view value) override;
  void appendItem(settings::Setting s, std::string_view label, std::string_view text) override;
  void clearItems(settings::Setting s) override;
  void setCell(int column, int row, double value) override;
  void setViewMode(int mode) override { viewMode_ = mode; }

private:
  int& viewMode_;
};

// The control of a setting on the main panel.
int controlOf(settings::Setting s);

// Every setting as the main panel holds it now.
settings::SettingValues panelSettingValues(int viewMode);

} // namespace quelt::panel
