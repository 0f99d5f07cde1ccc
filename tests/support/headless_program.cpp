#include "headless_program.h"

#include "app/startup.h"
#include "ui/events.h"
#include "ui/toolkit.h"

namespace quelt::test {

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& path)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(path);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

void HeadlessProgramTest::SetUp() { restart(); }

void HeadlessProgramTest::restart() {
  dialogs_ = std::make_shared<ui::ScriptedDialogs>();
  ASSERT_EQ(app::startUp(dialogs_), 0);
}

void HeadlessProgramTest::TearDown() {
  app::shutDown();
  app::resetProgramState();
}

double HeadlessProgramTest::value(int control) const {
  return ui::getDouble(ui::mainpanel, control);
}
int HeadlessProgramTest::intValue(int control) const { return ui::getInt(ui::mainpanel, control); }
std::string HeadlessProgramTest::text(int control) const {
  return ui::getString(ui::mainpanel, control);
}
int HeadlessProgramTest::buttonColor(int control) const {
  return ui::buttonColor(ui::mainpanel, control);
}
int HeadlessProgramTest::textColor(int control) const {
  return ui::textBgColor(ui::mainpanel, control);
}

int HeadlessProgramTest::commit(int control, double value) {
  ui::setDouble(ui::mainpanel, control, value);
  return ui::dispatchEvent(ui::mainpanel, control, ui::Event::Commit);
}

int HeadlessProgramTest::commitText(int control, const std::string& value) {
  ui::setString(ui::mainpanel, control, value);
  return ui::dispatchEvent(ui::mainpanel, control, ui::Event::Commit);
}

int HeadlessProgramTest::press(int control) {
  return ui::dispatchEvent(ui::mainpanel, control, ui::Event::Commit);
}

void HeadlessProgramTest::menu(int item) { ui::dispatchMenu(ui::mainpanel, item); }

} // namespace quelt::test
