/*
 * Draws the headless program's main panel in a real window for each test and drives it by clicks
 * and queued dialog answers. Events go from a control's callback into one static list, which
 * outlives the single test and is therefore emptied in SetUp. The window is built after the base
 * set-up and destroyed before the base tear-down.
 */
#include "window_fixture.h"

#include "panel/qt/window_memory.h"
#include "panel/toolkit.h"

#include "panel/main_panel.h"
#include "panel/qt/command_button.h"
#include "panel/qt/number_box.h"
#include "session/data_store.h"
#include "test_support.h"

#include <QLineEdit>
#include <QTest>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::test {

namespace {

int recordEvent(int panel, int control, int event, void*, int eventData1, int eventData2) {
  WindowTest::recorded().push_back(RecordedEvent{panel, control, event, eventData1, eventData2});
  return 0;
}

} // namespace

std::vector<RecordedEvent>& WindowTest::recorded() {
  static std::vector<RecordedEvent> events;
  return events;
}

void WindowTest::SetUp() {
  HeadlessProgramTest::SetUp();
  // Forgotten before the window is built, so no earlier test's window state carries over.
  panel::qt::WindowMemory::forgetAll();
  recorded().clear();
  window = std::make_unique<panel::qt::MainWindow>(panel::mainpanel, panel::waitpanel);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void WindowTest::TearDown() {
  window.reset();
  HeadlessProgramTest::TearDown();
}

void WindowTest::record(int control) {
  panel::panel(panel::mainpanel).control(control).callback = &recordEvent;
}

int WindowTest::loadRun(const std::string& example) {
  // Queued first, because the click opens the dialog.
  dialogs().answer(test::sourcePath("examples/" + example).string());
  QTest::mouseClick(widget<panel::qt::CommandButton>(panel::MainPanel::Load), Qt::LeftButton);
  return session::QUELTdata.valid;
}

// Gives an empty text also for a control that is not a number box.
QString WindowTest::shown(int control) const {
  auto* box = widget<panel::qt::NumberBox>(control);
  return box ? box->editor()->text() : QString();
}

std::vector<int> WindowTest::eventsOf(int control) const {
  std::vector<int> events;
  for (const RecordedEvent& e : recorded())
    if (e.control == control) events.push_back(e.event);
  return events;
}

} // namespace quelt::test
