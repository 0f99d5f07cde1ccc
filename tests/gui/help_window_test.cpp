// Help > Contents: the user guide built into the program, shown in a window of its own.

#include "headless_program.h"
#include "panel/qt/help_window.h"
#include "panel/qt/qt_dialogs.h"
#include "test_support.h"

#include <QFile>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

namespace quelt::panel::qt {
namespace {

TEST(HelpWindow, ShowsTheGuideBuiltIntoTheProgramFromAnyFolder) {
  test::TempDir elsewhere;
  test::ScopedWorkingDirectory away(elsewhere.path()); // no readme.rtf, no docs folder here
  QFile guide(QString::fromStdString(test::sourcePath("docs/user_guide.md").string()));
  ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
  EXPECT_EQ(HelpWindow::guideText(), QString::fromUtf8(guide.readAll()))
      << "the program carries the guide as it is in the sources";

  QtDialogs dialogs(nullptr);
  dialogs.showHelp();
  HelpWindow* help = dialogs.helpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  const QString text = help->browser()->document()->toPlainText();
  EXPECT_TRUE(text.contains("Choices the program makes"));
  EXPECT_FALSE(text.contains("# The window")) << "rendered, not shown as Markdown source";
  EXPECT_FALSE(text.contains("title:")) << "the front matter is for document tools";
  EXPECT_TRUE(help->browser()->document()->firstBlock().text().startsWith("Time to positivity"));
  // Asked again: the same window comes to the front.
  dialogs.showHelp();
  EXPECT_EQ(dialogs.helpWindow(), help);
}

TEST(HelpWindow, ChaptersAreListedAndLinksBetweenThemWork) {
  HelpWindow help;
  QStringList chapters;
  for (int i = 0; i < help.contents()->topLevelItemCount(); ++i)
    chapters << help.contents()->topLevelItem(i)->text(0);
  EXPECT_TRUE(chapters.contains("The window"));
  EXPECT_TRUE(chapters.contains("Messages"));
  EXPECT_EQ(HelpWindow::anchorOf("Adjusting a TTP by hand"), "adjusting-a-ttp-by-hand");
  // Every link of the guide to one of its own chapters leads somewhere.
  const QString guide = HelpWindow::guideText();
  for (qsizetype at = guide.indexOf("](#"); at >= 0; at = guide.indexOf("](#", at + 1)) {
    const QString anchor = guide.mid(at + 3, guide.indexOf(')', at) - at - 3);
    EXPECT_TRUE(help.showSection(anchor)) << anchor.toStdString();
  }
  EXPECT_FALSE(help.showSection("no-such-chapter"));
  ASSERT_TRUE(help.showSection("the-command-line"));
  EXPECT_EQ(help.browser()->textCursor().block().text(), "The command line");
  EXPECT_TRUE(help.findNext("Deciminated"));
  EXPECT_EQ(help.browser()->textCursor().selectedText(), "Deciminated");
}

} // namespace
} // namespace quelt::panel::qt
