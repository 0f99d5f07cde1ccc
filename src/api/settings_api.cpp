/*
 * Holds the library's settings as a privately owned copy of the program's settings. They start
 * from fresh-start values, may take in a settings file, and are then changed by name through set.
 * Users of the values go through checked(), which repeats the whole-settings check after a change.
 */
#include "api/api_values.h"

#include "analysis/provenance.h"

namespace quelt {

analysis::Settings Settings::Values::checked() const {
  analysis::Settings s = settings;
  // The check works on the copy, and the flag stays set, so the stored values remain as assigned
  // and each later use checks them again.
  if (changed) analysis::settingsChanged(s);
  return s;
}

Settings::Settings(std::unique_ptr<Values> values) : values_(std::move(values)) {}
Settings::Settings(const Settings& other) : values_(std::make_unique<Values>(*other.values_)) {}
Settings& Settings::operator=(const Settings& other) {
  // The new copy is made before the old values are released, so a failed allocation leaves this
  // object as it was.
  if (this != &other) values_ = std::make_unique<Values>(*other.values_);
  return *this;
}
// A moved-from Settings has no values: it may only be assigned to or destroyed.
Settings::Settings(Settings&& other) noexcept = default;
Settings& Settings::operator=(Settings&& other) noexcept = default;
Settings::~Settings() = default;

Settings Settings::freshStart() {
  return Settings(std::make_unique<Values>(Values{analysis::freshStart(), false}));
}

Settings Settings::fromFile(const std::string& ini) {
  auto values = std::make_unique<Values>(Values{analysis::freshStart(), false});
  text::Messages messages;
  switch (analysis::loadSettingsFile(values->settings, ini, messages)) {
  case analysis::FileLoad::Unreadable:
    throw Error("cannot read the settings file '" + ini + "'");
  case analysis::FileLoad::Incompatible:
    throw Error("'" + ini + "' is not a compatible settings file");
  case analysis::FileLoad::Loaded:
    break;
  }
  return Settings(std::move(values));
}

void Settings::set(const std::string& name, const std::string& value) {
  // A refused assignment throws before the flag is set.
  if (auto reason = analysis::assignSetting(values_->settings, name, value)) throw Error(*reason);
  values_->changed = true;
}

std::string Settings::text() const {
  return analysis::settingsText(values_->checked());
}

std::string version() {
  return analysis::buildVersion();
}

} // namespace quelt
