/*
 * Runs the save and print report actions in a real main window, with scripted dialogs in place of
 * a user. A test queues a file name, triggers the action, then reads the outcome from the
 * messages, the status notes and the file on disk. The answer has to be queued before the trigger,
 * because the action asks for it while it runs. The last test starts a whole window session
 * instead of using the fixture, and so does its own cleanup.
 */
#include "app/startup.h"
#include "panel/colors.h"
#include "panel/main_panel.h"
#include "panel/qt/main_window.h"
#include "panel/qt/menu_bar_view.h"
#include "panel/qt/window_session.h"
#include "panel/toolkit.h"
#include "pdf_text.h"
#include "report/report_actions.h"
#include "test_support.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPrinter>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace quelt::test {
namespace {

namespace fs = std::filesystem;
namespace MP = panel::MainPanel;

// The PDF's text, without the line that holds the time it was made.
std::string pdfTextWithoutDate(const fs::path& pdf) {
  std::istringstream in(pdfText(pdf));
  std::string text;
  // Two reports of one run can be made at different times, and this line alone would make their
  // texts unequal. The match is on "Date" anywhere in a line, with that capital.
  for (std::string line; std::getline(in, line);)
    if (line.find("Date") == std::string::npos) text += line + "\n";
  return text;
}

// Gives a panel value the form searched for in the report text: 12.3456 becomes "12.35".
std::string twoDecimals(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

class ReportActionsTest : public WindowTest {
protected:
  void SetUp() override {
    // The base class has to go first, since the next line dereferences the window.
    WindowTest::SetUp();
    report::addReportActions(*window);
  }
  QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
};

TEST_F(ReportActionsTest, InTheFileMenuBeforeQuitWithShortcutsAndTooltips) {
  QMenu* file = window->menus().menu(panel::MenuBar::File);
  ASSERT_NE(file, nullptr);
  const QList<QAction*> actions = file->actions();
  const auto at = [&](const char* name) { return actions.indexOf(action(name)); };
  // indexOf() gives -1 for an absent action. Without this check, a missing SaveReport and a
  // PrintReport at 0 would satisfy the next line, as -1 + 1 is 0.
  ASSERT_GE(at("SaveReport"), 0);
  EXPECT_EQ(at("PrintReport"), at("SaveReport") + 1);
  EXPECT_LT(at("PrintReport"), actions.indexOf(window->menus().action(panel::FileMenu::Quit)));
  EXPECT_EQ(action("SaveReport")->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
  EXPECT_EQ(action("PrintReport")->shortcut(), QKeySequence(QKeySequence::Print));
  for (const char* name : {"SaveReport", "PrintReport"})
    EXPECT_FALSE(action(name)->toolTip().isEmpty()) << name;
}

TEST_F(ReportActionsTest, SaveReportWritesThePdfAndPrintDrawsTheSamePages) {
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1); // loaded, analysed and searched
  ASSERT_NE(loadRun("mq741_run.csv"), 0);
  ASSERT_EQ(textColor(MP::TTPChanA), panel::Color::Green);
  TempDir dir;
  dialogs().answer((dir / "mine").string()); // the extension is added
  action("SaveReport")->trigger();
  EXPECT_TRUE(messages().empty());
  const fs::path saved = dir / "mine.pdf";
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_EQ(dialogs().statusNotes().back(), "Report saved to " + saved.string());
  const std::string text = pdfTextWithoutDate(saved);
  EXPECT_NE(text.find("mq741_run.csv"), std::string::npos);
  // The expected figure is read from the panel, so the report is held to what the window shows and
  // not to a fixed number.
  EXPECT_NE(text.find(twoDecimals(value(MP::TTPChanA))), std::string::npos) << text;
  EXPECT_NE(text.find(twoDecimals(value(MP::TTPChanB))), std::string::npos);

  // With PDF output the printer object writes a file and needs no device, which lets the printed
  // pages be compared with the saved ones as text.
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString((dir / "printed.pdf").string()));
  const auto content = report::reportOfLoadedRun();
  ASSERT_TRUE(content.has_value());
  report::printReport(*content, printer);
  EXPECT_EQ(pdfTextWithoutDate(dir / "printed.pdf"), text);
}

TEST_F(ReportActionsTest, WithoutARunNothingIsAskedAndAFailedWriteSaysWhy) {
  action("SaveReport")->trigger();
  // No answer was queued: the action must notice that there is no run before it opens a file
  // dialog.
  EXPECT_TRUE(dialogs().requests().empty());
  EXPECT_EQ(dialogs().statusNotes(),
            std::vector<std::string>{"Nothing to report: no run is loaded"});

  ASSERT_NE(loadRun("mq741_run.csv"), 0);
  // Drops anything reported so far, so the single message counted below belongs to the save.
  clearMessages();
  TempDir dir;
  // The folder is never created, so the write fails whatever rights the user has.
  const fs::path missing = dir / "missing" / "x.pdf";
  dialogs().answer(missing.string());
  action("SaveReport")->trigger();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].title, "Error");
  // The name already ends in .pdf, and the message has to show it unchanged.
  EXPECT_EQ(messages()[0].text, "Could not write the report file " + missing.string());
  EXPECT_FALSE(messages()[0].detail.empty());
  EXPECT_TRUE(dialogs().statusNotes().empty());
  EXPECT_FALSE(fs::exists(missing));
}

TEST(ReportActionsSession, TheWindowProgramsWindowHasThem) {
  {
    // The inner block destroys the session before the program is shut down and its state reset
    // below.
    panel::qt::WindowSession session(&report::addReportActions);
    ASSERT_EQ(session.start(&app::startUp, std::make_shared<panel::ScriptedDialogs>()), 0);
    ASSERT_NE(session.window(), nullptr);
    EXPECT_NE(session.window()->findChild<QAction*>(QStringLiteral("SaveReport")), nullptr);
    EXPECT_NE(session.window()->findChild<QAction*>(QStringLiteral("PrintReport")), nullptr);
  }
  app::shutDown();
  app::resetProgramState();
}

} // namespace
} // namespace quelt::test
