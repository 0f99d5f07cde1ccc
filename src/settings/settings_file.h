#pragma once

// What a settings file holds and how it is read back: which setting goes under which section and
// key, in which form, and the rules for reading a file that was edited by hand. The same rules
// serve the window's panel and the analysis's settings values, through SettingsAccess.

#include "settings/setting.h"
#include "settings/settings_document.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::settings {

// The [Setting source] Product ID every settings file of this program carries.
inline constexpr std::string_view kProductId = "QUELT_ANALYSIS_V1";

// Where settings are read from when a file is written, and set when one is read.
class SettingsAccess {
public:
  virtual double number(Setting s) const = 0;
  virtual int integer(Setting s) const = 0;
  virtual std::string text(Setting s) const = 0;
  virtual std::vector<ChoiceItem> items(Setting s) const = 0;
  virtual double cell(int column, int row) const = 0; // the calibration table
  virtual int viewMode() const = 0;

  // As the controls take values: brought within limits, a choice by its item's value.
  virtual void setNumber(Setting s, double value) = 0;
  virtual void setText(Setting s, std::string_view value) = 0;
  virtual void appendItem(Setting s, std::string_view label, std::string_view text) = 0;
  virtual void clearItems(Setting s) = 0;
  virtual void setCell(int column, int row, double value) = 0;
  virtual void setViewMode(int mode) = 0;

protected:
  SettingsAccess() = default;
  SettingsAccess(const SettingsAccess&) = default;
  SettingsAccess& operator=(const SettingsAccess&) = default;
  ~SettingsAccess() = default;
};

// The document Settings > Save writes.
SettingsDocument documentOf(const SettingsAccess& settings);

// Whether the document is one of this program's settings files (its Product ID).
bool isCompatible(const SettingsDocument& document);

// Sets what the document holds, as Settings > Load does before the column format is checked:
// the parser list replaced by the file's, the view mode, the automatic threshold off unless the
// file switches it on (files saved before it existed search with their typed Value), then every
// setting the file has in a form that reads.
void applyDocument(const SettingsDocument& document, SettingsAccess& settings);

} // namespace quelt::settings

namespace quelt::settings {

class SettingValues;

// Settings values read and set through the settings file's interface.
class ValuesAccess final : public SettingsAccess {
public:
  explicit ValuesAccess(SettingValues& values) : values_(values) {}
  double number(Setting s) const override;
  int integer(Setting s) const override;
  std::string text(Setting s) const override;
  std::vector<ChoiceItem> items(Setting s) const override;
  double cell(int column, int row) const override;
  int viewMode() const override;
  void setNumber(Setting s, double value) override;
  void setText(Setting s, std::string_view value) override;
  void appendItem(Setting s, std::string_view label, std::string_view text) override;
  void clearItems(Setting s) override;
  void setCell(int column, int row, double value) override;
  void setViewMode(int mode) override;

private:
  SettingValues& values_;
};

// The text Settings > Save writes for these values.
std::string settingsText(const SettingValues& values);

} // namespace quelt::settings
