#include "window_fixture.h"

#include "app/startup.h"
#include "ui/colors.h"
#include "ui/events.h"
#include "ui/main_panel.h"
#include "ui/qt/choice_views.h"
#include "ui/qt/command_button.h"
#include "ui/qt/menu_bar_view.h"
#include "ui/qt/number_box.h"
#include "ui/qt/table_view.h"
#include "ui/qt/text_views.h"
#include "ui/qt/wait_panel_view.h"
#include "ui/qt/window_session.h"
#include "ui/toolkit.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace quelt::test {
namespace {

namespace MP = ui::MainPanel;
using ui::Event::Commit;
using ui::Event::ValueChanged;

TEST_F(WindowTest, DrawsEveryControlOfThePanel) {
  for (const auto& [id, control] : ui::panel(ui::mainpanel).controls())
    EXPECT_NE(window->controlWidget(id), nullptr) << control.constant;
  EXPECT_EQ(window->windowTitle(), "QUELT Analysis");
  EXPECT_EQ(widget<gui::CommandButton>(MP::Load)->text(), "&Load");
  EXPECT_EQ(widget<gui::CommandButton>(MP::LoadNeg)->text(), "Load");
  EXPECT_EQ(widget<gui::CommandButton>(MP::AutoCal)->text(), "Auto Cal");
  EXPECT_EQ(widget<gui::StringBox>(MP::Columns)->text(), "950,4|0:1,2,4,1,3,4");
  auto* parsers = widget<gui::DropDownRing>(MP::ParserDefaults);
  ASSERT_NE(parsers, nullptr);
  const QList<QAction*> profiles = parsers->itemMenu()->actions();
  ASSERT_EQ(profiles.size(), 14);
  EXPECT_EQ(profiles[2]->text(), "MQ741");
  EXPECT_TRUE(profiles[2]->isChecked());
  EXPECT_EQ(window->menus().action(ui::FileMenu::Load)->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(window->menus().action(ui::HelpMenu::Contents)->shortcut(), QKeySequence("F1"));
  EXPECT_TRUE(window->menus().action(ui::ViewMenu::Beginner)->isChecked());
  EXPECT_FALSE(window->menus().action(ui::ViewMenu::Advanced)->isChecked());
  // Beginner view: the advanced settings are dimmed, the others are not.
  EXPECT_FALSE(window->controlWidget(MP::FilterDelay)->isEnabled());
  EXPECT_TRUE(window->controlWidget(MP::FilterFreq)->isEnabled());
}

TEST_F(WindowTest, ButtonPressRunsItsCallbackWithACommit) {
  record(MP::Estimate);
  QTest::mouseClick(widget<gui::CommandButton>(MP::Estimate), Qt::LeftButton);
  ASSERT_EQ(recorded().size(), 1u);
  EXPECT_EQ(recorded()[0], (RecordedEvent{ui::mainpanel, MP::Estimate, Commit, 0, 0}));
}

TEST_F(WindowTest, ShowsModelChangesAfterSync) {
  const int p = ui::mainpanel;
  ui::setButtonColor(p, MP::Filter, ui::Color::Green);
  ui::setDouble(p, MP::FilterFreq, 12.5);
  ui::setDouble(p, MP::SearchVal, 1234.6);
  ui::setTextBgColor(p, MP::TTPChanA, ui::Color::Red);
  ui::setDimmed(p, MP::StartTemp, true);
  ui::appendRingItem(p, MP::ParserDefaults, "Mine", "950,4|0:1,2,4,1,3,4");
  ui::setRingIndex(p, MP::SearchType, 3);
  ui::setCellValue(p, MP::CalibrationTable, 2, 3, 0.75);
  ui::setCellRangeTextBgColor(p, MP::CalibrationTable, ui::CellRange::row(3, 2), ui::Color::Green);
  ui::setCellRangeDimmed(p, MP::CalibrationTable, ui::CellRange::cell(1, 4), true);
  ui::setInt(p, MP::AutoAnalysis, 1);
  ui::setInt(p, MP::FilterComparison, 0);
  ui::setString(p, MP::Filename, "run.csv");
  ui::setMenuItemChecked(p, ui::ViewMenu::Advanced, true);
  window->sync();

  auto* filter = widget<gui::CommandButton>(MP::Filter);
  EXPECT_EQ(filter->palette().color(QPalette::Button), QColor(0, 255, 0));
  EXPECT_EQ(widget<gui::NumberBox>(MP::FilterFreq)->text(), "12.50");
  EXPECT_EQ(widget<gui::NumberBox>(MP::SearchVal)->text(), "1.235E+3");
  EXPECT_EQ(widget<gui::NumberBox>(MP::TTPChanA)->palette().color(QPalette::Base),
            QColor(255, 0, 0));
  EXPECT_FALSE(window->controlWidget(MP::StartTemp)->isEnabled());
  EXPECT_EQ(widget<gui::DropDownRing>(MP::ParserDefaults)->itemMenu()->actions().size(), 15);
  EXPECT_EQ(widget<gui::RingBox>(MP::SearchType)->currentText(), "Relative value");
  auto* table = widget<gui::TableView>(MP::CalibrationTable);
  EXPECT_EQ(table->item(2, 1)->text(), "0.75");
  EXPECT_EQ(table->item(2, 0)->background().color(), QColor(0, 255, 0));
  EXPECT_FALSE(table->item(3, 0)->flags().testFlag(Qt::ItemIsEditable));
  EXPECT_TRUE(table->item(3, 1)->flags().testFlag(Qt::ItemIsEditable));
  auto* analysis = widget<gui::SwitchView>(MP::AutoAnalysis);
  EXPECT_EQ(analysis->stateButton(1)->text(), "Auto");
  EXPECT_TRUE(analysis->stateButton(1)->isChecked());
  EXPECT_FALSE(widget<gui::CheckBoxView>(MP::FilterComparison)->box()->isChecked());
  EXPECT_EQ(widget<gui::StringBox>(MP::Filename)->text(), "run.csv");
  EXPECT_TRUE(window->menus().action(ui::ViewMenu::Advanced)->isChecked());
}

TEST_F(WindowTest, SyncRedrawsOnlyTheControlsThatChanged) {
  auto* freq = widget<gui::NumberBox>(MP::FilterFreq);
  freq->editor()->setText("scribble"); // not the model's text: shows whether it is redrawn
  ui::setDouble(ui::mainpanel, MP::StartTemp, 41);
  window->sync();
  EXPECT_EQ(widget<gui::NumberBox>(MP::StartTemp)->text(), "41.00");
  EXPECT_EQ(freq->editor()->text(), "scribble");
  ui::setDouble(ui::mainpanel, MP::FilterFreq, 60);
  window->sync();
  EXPECT_EQ(freq->editor()->text(), "60.00");
}

TEST_F(WindowTest, TypedNumbersAreLimitedByTheModelAndCommitted) {
  record(MP::IntTime);
  auto* time = widget<gui::NumberBox>(MP::IntTime);
  time->setFocus();
  time->editor()->selectAll();
  QTest::keyClicks(time->editor(), "70000");
  QTest::keyClick(time, Qt::Key_Return);
  EXPECT_EQ(ui::getInt(ui::mainpanel, MP::IntTime), 65535);
  EXPECT_EQ(time->text(), "65535");
  EXPECT_EQ(eventsOf(MP::IntTime), (std::vector<int>{ValueChanged, Commit}));

  recorded().clear();
  time->stepBy(-3);
  EXPECT_EQ(ui::getInt(ui::mainpanel, MP::IntTime), 65532);
  EXPECT_EQ(eventsOf(MP::IntTime), (std::vector<int>{ValueChanged, Commit}));

  recorded().clear();
  time->editor()->setText("abc");
  emit time->editingFinished();
  EXPECT_EQ(ui::getInt(ui::mainpanel, MP::IntTime), 65532);
  EXPECT_EQ(time->text(), "65532");
  EXPECT_TRUE(recorded().empty());
}

TEST_F(WindowTest, DimmedControlsTakeNoInput) {
  record(MP::FilterOrder); // dimmed in the Beginner view
  auto* order = widget<gui::NumberBox>(MP::FilterOrder);
  EXPECT_FALSE(order->isEnabled());
  QTest::mouseClick(order, Qt::LeftButton);
  QTest::keyClick(order, Qt::Key_Up);
  EXPECT_EQ(ui::getInt(ui::mainpanel, MP::FilterOrder), 5);
  EXPECT_TRUE(recorded().empty());
}

TEST_F(WindowTest, RingSwitchCheckBoxTextAndTableEditsReachTheModel) {
  const int p = ui::mainpanel;
  for (int control :
       {MP::SearchType, MP::AutoAnalysis, MP::FilterComparison, MP::Columns, MP::CalibrationTable})
    record(control);
  emit widget<gui::RingBox>(MP::SearchType)->activated(0);
  EXPECT_EQ(ui::ringIndex(p, MP::SearchType), 0);
  widget<gui::SwitchView>(MP::AutoAnalysis)->stateButton(1)->click();
  EXPECT_EQ(ui::getInt(p, MP::AutoAnalysis), 1);
  widget<gui::CheckBoxView>(MP::FilterComparison)->box()->click();
  EXPECT_EQ(ui::getInt(p, MP::FilterComparison), 0);
  auto* columns = widget<gui::StringBox>(MP::Columns);
  columns->setText("60000,5|0:2,3,0,4,5,0");
  emit columns->editingFinished();
  EXPECT_EQ(ui::getString(p, MP::Columns), "60000,5|0:2,3,0,4,5,0");
  ui::setCellRangeMaximum(p, MP::CalibrationTable, ui::CellRange::cell(2, 5), 3);
  window->sync();
  widget<gui::TableView>(MP::CalibrationTable)->item(4, 1)->setText("7.5");
  EXPECT_EQ(ui::cellValue(p, MP::CalibrationTable, 2, 5), 3);
  EXPECT_EQ(widget<gui::TableView>(MP::CalibrationTable)->item(4, 1)->text(), "3");

  for (int control :
       {MP::SearchType, MP::AutoAnalysis, MP::FilterComparison, MP::Columns, MP::CalibrationTable})
    EXPECT_EQ(eventsOf(control), (std::vector<int>{ValueChanged, Commit})) << control;
  EXPECT_EQ(recorded().back(), (RecordedEvent{p, MP::CalibrationTable, Commit, 5, 2}));
}

TEST_F(WindowTest, MenuCommandsRunTheMenuCallback) {
  window->menus().action(ui::ViewMenu::Advanced)->trigger();
  EXPECT_TRUE(ui::menuItemChecked(ui::mainpanel, ui::ViewMenu::Advanced));
  EXPECT_TRUE(window->menus().action(ui::ViewMenu::Advanced)->isChecked());
  EXPECT_FALSE(window->menus().action(ui::ViewMenu::Beginner)->isChecked());
  EXPECT_TRUE(window->controlWidget(MP::FilterDelay)->isEnabled());
}

TEST_F(WindowTest, CloseBoxActsAsTheQuitButton) {
  record(MP::Quit); // a Quit that does not end the program: the window must stay
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(recorded(), (std::vector<RecordedEvent>{{ui::mainpanel, MP::Quit, Commit, 0, 0}}));
}

TEST_F(WindowTest, CloseBoxEndsTheProgramThroughQuit) {
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(ui::quitRequested());
}

// A long command shows the wait panel before its work starts.
bool waitPanelSeenDuringWork = false;
gui::WindowSession* currentSession = nullptr;
int longCommand(int, int, int event, void*, int, int) {
  if (event != Commit) return 0;
  ui::displayPanel(ui::waitpanel);
  waitPanelSeenDuringWork = currentSession->window()->waitPanel().isVisible();
  ui::hidePanel(ui::waitpanel);
  return 0;
}

TEST(WindowSession, StartsTheProgramAndPaintsTheWaitPanelWhenTheModelShowsIt) {
  {
    gui::WindowSession session;
    currentSession = &session;
    ASSERT_EQ(session.start(&app::startUp, std::make_shared<ui::ScriptedDialogs>()), 0);
    gui::MainWindow* window = session.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->waitPanel().isVisible());
    EXPECT_EQ(window->waitPanel().text(), "Processing, please wait...");

    ui::displayPanel(ui::waitpanel);
    EXPECT_TRUE(window->waitPanel().isVisible());
    EXPECT_GE(window->waitPanel().width(), 193);
    EXPECT_GE(window->waitPanel().height(), 96);
    EXPECT_TRUE(window->rect().contains(window->waitPanel().geometry()));
    ui::hidePanel(ui::waitpanel);
    EXPECT_FALSE(window->waitPanel().isVisible());

    ui::panel(ui::mainpanel).control(MP::Load).callback = &longCommand;
    waitPanelSeenDuringWork = false;
    window->userEvent(MP::Load, Commit);
    EXPECT_TRUE(waitPanelSeenDuringWork);
    currentSession = nullptr;
  }
  app::shutDown();
  app::resetProgramState();
}

} // namespace
} // namespace quelt::test
