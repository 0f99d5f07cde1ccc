/*
 * Checks that the main window and the panel model stay in step. Changes made in the model appear
 * in the widgets after window->sync(), while clicks, typing and menu commands go from the widgets
 * into the model and on to the control's callback as events. Tests call record() on a control
 * before operating it, then compare the events it received. The last test builds a WindowSession
 * itself instead of using the fixture, to follow the program from start to shutdown and to see the
 * wait panel during a command.
 */
#include "window_fixture.h"

#include "app/startup.h"
#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/qt/choice_views.h"
#include "panel/qt/command_button.h"
#include "panel/qt/menu_bar_view.h"
#include "panel/qt/number_box.h"
#include "panel/qt/table_view.h"
#include "panel/qt/text_views.h"
#include "panel/qt/wait_panel_view.h"
#include "panel/qt/window_session.h"
#include "panel/toolkit.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace quelt::test {
namespace {

namespace MP = panel::MainPanel;
using panel::Event::Commit;
using panel::Event::ValueChanged;

// The loop walks the model's own list of controls, so a control added there without a widget fails
// here and is named by its constant. The rest pins the state right after the start.
TEST_F(WindowTest, DrawsEveryControlOfThePanel) {
  for (const auto& [id, control] : panel::panel(panel::mainpanel).controls())
    EXPECT_NE(window->controlWidget(id), nullptr) << control.constant;
  EXPECT_EQ(window->windowTitle(), "QUELT Analysis");
  // The ampersand makes L the button's Alt shortcut; the other Load button has none, so the two do
  // not compete.
  EXPECT_EQ(widget<panel::qt::CommandButton>(MP::Load)->text(), "&Load");
  EXPECT_EQ(widget<panel::qt::CommandButton>(MP::LoadNeg)->text(), "Load");
  EXPECT_EQ(widget<panel::qt::CommandButton>(MP::AutoCal)->text(), "Auto Cal");
  EXPECT_EQ(widget<panel::qt::StringBox>(MP::Columns)->text(), "950,4|0:1,2,4,1,3,4");
  auto* parsers = widget<panel::qt::DropDownRing>(MP::ParserDefaults);
  ASSERT_NE(parsers, nullptr);
  const QList<QAction*> profiles = parsers->itemMenu()->actions();
  ASSERT_EQ(profiles.size(), 14);
  EXPECT_EQ(profiles[2]->text(), "MQ741");
  EXPECT_TRUE(profiles[2]->isChecked());
  EXPECT_EQ(window->menus().action(panel::FileMenu::Load)->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(window->menus().action(panel::HelpMenu::Contents)->shortcut(), QKeySequence("F1"));
  EXPECT_TRUE(window->menus().action(panel::ViewMenu::Beginner)->isChecked());
  EXPECT_FALSE(window->menus().action(panel::ViewMenu::Advanced)->isChecked());
  // Beginner view: the advanced settings are dimmed, the others are not.
  EXPECT_FALSE(window->controlWidget(MP::FilterDelay)->isEnabled());
  EXPECT_TRUE(window->controlWidget(MP::FilterFreq)->isEnabled());
}

TEST_F(WindowTest, ButtonPressRunsItsCallbackWithACommit) {
  record(MP::Estimate);
  QTest::mouseClick(widget<panel::qt::CommandButton>(MP::Estimate), Qt::LeftButton);
  ASSERT_EQ(recorded().size(), 1u);
  EXPECT_EQ(recorded()[0], (RecordedEvent{panel::mainpanel, MP::Estimate, Commit, 0, 0}));
}

// Makes many kinds of change and syncs once, so a single sync must carry them all to their
// widgets.
TEST_F(WindowTest, ShowsModelChangesAfterSync) {
  const int p = panel::mainpanel;
  panel::setButtonColor(p, MP::Filter, panel::Color::Green);
  panel::setDouble(p, MP::FilterFreq, 12.5);
  panel::setDouble(p, MP::SearchVal, 1234.6);
  panel::setTextBgColor(p, MP::TTPChanA, panel::Color::Red);
  panel::setDimmed(p, MP::StartTemp, true);
  panel::appendRingItem(p, MP::ParserDefaults, "Mine", "950,4|0:1,2,4,1,3,4");
  panel::setRingIndex(p, MP::SearchType, 3);
  // The model counts table cells from 1 and takes the column first; Qt counts from 0 and takes the
  // row first. Column 2, row 3 here is therefore item(2, 1) below, and the dimmed cell(1, 4) is
  // item(3, 0).
  panel::setCellValue(p, MP::CalibrationTable, 2, 3, 0.75);
  panel::setCellRangeTextBgColor(p, MP::CalibrationTable, panel::CellRange::row(3, 2),
                                 panel::Color::Green);
  panel::setCellRangeDimmed(p, MP::CalibrationTable, panel::CellRange::cell(1, 4), true);
  panel::setInt(p, MP::AutoAnalysis, 1);
  panel::setInt(p, MP::FilterComparison, 0);
  panel::setString(p, MP::Filename, "run.csv");
  panel::setMenuItemChecked(p, panel::ViewMenu::Advanced, true);
  window->sync();

  auto* filter = widget<panel::qt::CommandButton>(MP::Filter);
  EXPECT_EQ(filter->palette().color(QPalette::Button), QColor(0, 255, 0));
  EXPECT_EQ(widget<panel::qt::NumberBox>(MP::FilterFreq)->text(), "12.50");
  // This box shows scientific notation with three decimals: 1234.6 is 1.2346E+3, rounded to
  // 1.235E+3.
  EXPECT_EQ(widget<panel::qt::NumberBox>(MP::SearchVal)->text(), "1.235E+3");
  EXPECT_EQ(widget<panel::qt::NumberBox>(MP::TTPChanA)->palette().color(QPalette::Base),
            QColor(255, 0, 0));
  EXPECT_FALSE(window->controlWidget(MP::StartTemp)->isEnabled());
  // The 14 profiles of the start and the appended one; this count and the one at the start change
  // together.
  EXPECT_EQ(widget<panel::qt::DropDownRing>(MP::ParserDefaults)->itemMenu()->actions().size(), 15);
  EXPECT_EQ(widget<panel::qt::RingBox>(MP::SearchType)->currentText(), "Relative value");
  auto* table = widget<panel::qt::TableView>(MP::CalibrationTable);
  EXPECT_EQ(table->item(2, 1)->text(), "0.75");
  EXPECT_EQ(table->item(2, 0)->background().color(), QColor(0, 255, 0));
  EXPECT_FALSE(table->item(3, 0)->flags().testFlag(Qt::ItemIsEditable));
  // The neighbour in the same row stays editable, so dimming reached only the cell it named.
  EXPECT_TRUE(table->item(3, 1)->flags().testFlag(Qt::ItemIsEditable));
  auto* analysis = widget<panel::qt::SwitchView>(MP::AutoAnalysis);
  EXPECT_EQ(analysis->stateButton(1)->text(), "Auto");
  EXPECT_TRUE(analysis->stateButton(1)->isChecked());
  EXPECT_FALSE(widget<panel::qt::CheckBoxView>(MP::FilterComparison)->box()->isChecked());
  EXPECT_EQ(widget<panel::qt::StringBox>(MP::Filename)->text(), "run.csv");
  EXPECT_TRUE(window->menus().action(panel::ViewMenu::Advanced)->isChecked());
}

TEST_F(WindowTest, SyncRedrawsOnlyTheControlsThatChanged) {
  auto* freq = widget<panel::qt::NumberBox>(MP::FilterFreq);
  freq->editor()->setText("scribble"); // not the model's text: shows whether it is redrawn
  panel::setDouble(panel::mainpanel, MP::StartTemp, 41);
  window->sync();
  EXPECT_EQ(widget<panel::qt::NumberBox>(MP::StartTemp)->text(), "41.00");
  // A sync that redrew every control would have put the model's number back over the scribble.
  EXPECT_EQ(freq->editor()->text(), "scribble");
  // Once its own value changes, the box is redrawn and the scribble goes.
  panel::setDouble(panel::mainpanel, MP::FilterFreq, 60);
  window->sync();
  EXPECT_EQ(freq->editor()->text(), "60.00");
}

TEST_F(WindowTest, TypedNumbersAreLimitedByTheModelAndCommitted) {
  record(MP::IntTime);
  auto* time = widget<panel::qt::NumberBox>(MP::IntTime);
  time->setFocus();
  // With the old text selected, the typed digits replace it instead of being added to it.
  time->editor()->selectAll();
  QTest::keyClicks(time->editor(), "70000");
  QTest::keyClick(time, Qt::Key_Return);
  // 70000 is above the control's maximum, so the model holds the limit, 65535, and the box shows
  // that too.
  EXPECT_EQ(panel::getInt(panel::mainpanel, MP::IntTime), 65535);
  EXPECT_EQ(time->text(), "65535");
  // Five digits were typed, yet there is one ValueChanged and one Commit: the number reaches the
  // model when Return is pressed, not at each key.
  EXPECT_EQ(eventsOf(MP::IntTime), (std::vector<int>{ValueChanged, Commit}));

  recorded().clear();
  // Three steps down in one call make one change, from 65535 to 65532, with one pair of events.
  time->stepBy(-3);
  EXPECT_EQ(panel::getInt(panel::mainpanel, MP::IntTime), 65532);
  EXPECT_EQ(eventsOf(MP::IntTime), (std::vector<int>{ValueChanged, Commit}));

  recorded().clear();
  time->editor()->setText("abc");
  // Emitting editingFinished ends the edit as leaving the box would. Text that is not a number is
  // dropped: the model's value returns to the box and no event is sent.
  emit time->editingFinished();
  EXPECT_EQ(panel::getInt(panel::mainpanel, MP::IntTime), 65532);
  EXPECT_EQ(time->text(), "65532");
  EXPECT_TRUE(recorded().empty());
}

TEST_F(WindowTest, DimmedControlsTakeNoInput) {
  record(MP::FilterOrder); // dimmed in the Beginner view
  auto* order = widget<panel::qt::NumberBox>(MP::FilterOrder);
  EXPECT_FALSE(order->isEnabled());
  QTest::mouseClick(order, Qt::LeftButton);
  QTest::keyClick(order, Qt::Key_Up);
  // 5 is the value from the start, so neither the click nor the Up key had an effect.
  EXPECT_EQ(panel::getInt(panel::mainpanel, MP::FilterOrder), 5);
  EXPECT_TRUE(recorded().empty());
}

TEST_F(WindowTest, RingSwitchCheckBoxTextAndTableEditsReachTheModel) {
  const int p = panel::mainpanel;
  for (int control :
       {MP::SearchType, MP::AutoAnalysis, MP::FilterComparison, MP::Columns, MP::CalibrationTable})
    record(control);
  // Emitting activated plays the user's choice of the first entry.
  emit widget<panel::qt::RingBox>(MP::SearchType)->activated(0);
  EXPECT_EQ(panel::ringIndex(p, MP::SearchType), 0);
  widget<panel::qt::SwitchView>(MP::AutoAnalysis)->stateButton(1)->click();
  EXPECT_EQ(panel::getInt(p, MP::AutoAnalysis), 1);
  widget<panel::qt::CheckBoxView>(MP::FilterComparison)->box()->click();
  EXPECT_EQ(panel::getInt(p, MP::FilterComparison), 0);
  auto* columns = widget<panel::qt::StringBox>(MP::Columns);
  columns->setText("60000,5|0:2,3,0,4,5,0");
  emit columns->editingFinished();
  EXPECT_EQ(panel::getString(p, MP::Columns), "60000,5|0:2,3,0,4,5,0");
  // The maximum of 3 applies to this one cell, column 2 and row 5, which is item(4, 1) in the
  // widget. The typed 7.5 is cut to 3 in the model and the cell's text is rewritten to match.
  panel::setCellRangeMaximum(p, MP::CalibrationTable, panel::CellRange::cell(2, 5), 3);
  window->sync();
  widget<panel::qt::TableView>(MP::CalibrationTable)->item(4, 1)->setText("7.5");
  EXPECT_EQ(panel::cellValue(p, MP::CalibrationTable, 2, 5), 3);
  EXPECT_EQ(widget<panel::qt::TableView>(MP::CalibrationTable)->item(4, 1)->text(), "3");

  for (int control :
       {MP::SearchType, MP::AutoAnalysis, MP::FilterComparison, MP::Columns, MP::CalibrationTable})
    EXPECT_EQ(eventsOf(control), (std::vector<int>{ValueChanged, Commit})) << control;
  // The last two fields of a table event give the row and then the column, the reverse of the
  // order in cell(2, 5). For the button above both are 0.
  EXPECT_EQ(recorded().back(), (RecordedEvent{p, MP::CalibrationTable, Commit, 5, 2}));
}

TEST_F(WindowTest, MenuCommandsRunTheMenuCallback) {
  // No sync() is called here: after a user's command the window must bring itself up to date, with
  // the tick moved and the advanced settings enabled.
  window->menus().action(panel::ViewMenu::Advanced)->trigger();
  EXPECT_TRUE(panel::menuItemChecked(panel::mainpanel, panel::ViewMenu::Advanced));
  EXPECT_TRUE(window->menus().action(panel::ViewMenu::Advanced)->isChecked());
  EXPECT_FALSE(window->menus().action(panel::ViewMenu::Beginner)->isChecked());
  EXPECT_TRUE(window->controlWidget(MP::FilterDelay)->isEnabled());
}

TEST_F(WindowTest, CloseBoxActsAsTheQuitButton) {
  record(MP::Quit); // a Quit that does not end the program: the window must stay
  // close() returns false when the window refuses to close. The close box only sends Quit its
  // Commit, and whether the window goes depends on what that callback does.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(recorded(), (std::vector<RecordedEvent>{{panel::mainpanel, MP::Quit, Commit, 0, 0}}));
}

TEST_F(WindowTest, CloseBoxEndsTheProgramThroughQuit) {
  // Quit keeps its own callback here, so the request to end is made and the window agrees to
  // close.
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(panel::quitRequested());
}

// A long command shows the wait panel before its work starts.
bool waitPanelSeenDuringWork = false;
// A control's callback is a plain function pointer and cannot capture anything, so the test hands
// it the session through this pointer. It is set only while the session exists.
panel::qt::WindowSession* currentSession = nullptr;
// Stands in for a slow command. It looks at the wait panel between showing and hiding it, without
// a sync or an event loop of its own, so the panel must become visible within displayPanel()
// itself. Other events are ignored so that only the Commit counts.
int longCommand(int, int, int event, void*, int, int) {
  if (event != Commit) return 0;
  panel::displayPanel(panel::waitpanel);
  waitPanelSeenDuringWork = currentSession->window()->waitPanel().isVisible();
  panel::hidePanel(panel::waitpanel);
  return 0;
}

TEST(WindowSession, StartsTheProgramAndPaintsTheWaitPanelWhenTheModelShowsIt) {
  {
    // The inner block destroys the session, and the window with it, before the program state is
    // shut down and reset below.
    panel::qt::WindowSession session;
    currentSession = &session;
    // A start that succeeds returns 0. Scripted dialogs take the place of the Qt ones.
    ASSERT_EQ(session.start(&app::startUp, std::make_shared<panel::ScriptedDialogs>()), 0);
    panel::qt::MainWindow* window = session.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->waitPanel().isVisible());
    EXPECT_EQ(window->waitPanel().text(), "Processing, please wait...");

    panel::displayPanel(panel::waitpanel);
    EXPECT_TRUE(window->waitPanel().isVisible());
    EXPECT_GE(window->waitPanel().width(), 193);
    EXPECT_GE(window->waitPanel().height(), 96);
    // The panel's geometry is in the window's coordinates, so this checks that it lies wholly
    // inside the window.
    EXPECT_TRUE(window->rect().contains(window->waitPanel().geometry()));
    panel::hidePanel(panel::waitpanel);
    EXPECT_FALSE(window->waitPanel().isVisible());

    // Replaces the real Load command, so that the event sent below runs longCommand through the
    // window's normal path.
    panel::panel(panel::mainpanel).control(MP::Load).callback = &longCommand;
    waitPanelSeenDuringWork = false;
    window->userEvent(MP::Load, Commit);
    EXPECT_TRUE(waitPanelSeenDuringWork);
    // Cleared before the block ends, so the pointer never outlives the session.
    currentSession = nullptr;
  }
  // The panels and the program state are global, so they are put back for the tests that follow.
  app::shutDown();
  app::resetProgramState();
}

} // namespace
} // namespace quelt::test
