/*
 * Drives the whole program inside the test process, without a window. SetUp starts it with fresh
 * scripted dialogs, and the helpers then read controls of the main panel or set one and dispatch
 * its commit event, so the program's own callbacks run. TearDown shuts the program down before
 * resetting its global state, so that the next test starts clean.
 */
#include "headless_program.h"

#include "app/startup.h"
#include "panel/events.h"
#include "panel/toolkit.h"

namespace quelt::test {

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& path)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(path);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when the previous folder no longer
  // exists.
  std::filesystem::current_path(previous_, ignored);
}

void HeadlessProgramTest::SetUp() {
  restart();
}

void HeadlessProgramTest::restart() {
  // A new object for each start, so answers and messages from before a restart do not carry over.
  dialogs_ = std::make_shared<panel::ScriptedDialogs>();
  ASSERT_EQ(app::startUp(dialogs_), 0);
}

void HeadlessProgramTest::TearDown() {
  app::shutDown();
  app::resetProgramState();
}

double HeadlessProgramTest::value(int control) const {
  return panel::getDouble(panel::mainpanel, control);
}
int HeadlessProgramTest::intValue(int control) const {
  return panel::getInt(panel::mainpanel, control);
}
std::string HeadlessProgramTest::text(int control) const {
  return panel::getString(panel::mainpanel, control);
}
int HeadlessProgramTest::buttonColor(int control) const {
  return panel::buttonColor(panel::mainpanel, control);
}
int HeadlessProgramTest::textColor(int control) const {
  return panel::textBgColor(panel::mainpanel, control);
}

int HeadlessProgramTest::commit(int control, double value) {
  panel::setDouble(panel::mainpanel, control, value);
  return panel::dispatchEvent(panel::mainpanel, control, panel::Event::Commit);
}

int HeadlessProgramTest::commitText(int control, const std::string& value) {
  panel::setString(panel::mainpanel, control, value);
  return panel::dispatchEvent(panel::mainpanel, control, panel::Event::Commit);
}

// Leaves the value alone, so it serves buttons as well as controls that a test has already set.
int HeadlessProgramTest::press(int control) {
  return panel::dispatchEvent(panel::mainpanel, control, panel::Event::Commit);
}

void HeadlessProgramTest::menu(int item) {
  panel::dispatchMenu(panel::mainpanel, item);
}

} // namespace quelt::test
