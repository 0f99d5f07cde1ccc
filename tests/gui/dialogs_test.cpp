/*
 * Runs the QtDialogs calls against real Qt dialogs and checks both what the user sees and what the
 * caller gets back. A modal call blocks until its dialog closes, so a test first queues an answer
 * with whenModal and only then makes the call. The answer reads or operates the widget and closes
 * it, which lets the call return, and the captured values are compared after that. Filter texts
 * and status notes open nothing modal and are checked directly.
 */
#include "panel/qt/qt_dialogs.h"

#include "test_support.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quelt::panel::qt {
namespace {

// Qt wants the patterns of one filter separated by spaces and the filters themselves by ";;", so
// "*.csv;*.txt" turns into one entry with two patterns. An empty pattern or "*.*" already means
// everything, so the entry for all files stands alone.
TEST(QtDialogs, FileFiltersComeFromThePattern) {
  const std::pair<std::string, QString> cases[] = {
      {"*.csv", "Files (*.csv);;All files (*)"},
      {"*.cal", "Files (*.cal);;All files (*)"},
      {"*.csv;*.txt", "Files (*.csv *.txt);;All files (*)"},
      {"", "All files (*)"},
      {"*.*", "All files (*)"},
  };
  for (const auto& [pattern, filter] : cases)
    EXPECT_EQ(fileFilter(pattern), filter) << pattern;
}

// Answers the next modal dialog as soon as it is shown.
void whenModal(std::function<void(QWidget*)> answer) {
  // The timer cannot fire until an event loop runs, and that is the loop of the dialog opened
  // next. So whenModal must come before the blocking call, and the lambda keeps its own copy of
  // the answer because whenModal has returned by then.
  QTimer::singleShot(0, [answer] {
    QWidget* modal = QApplication::activeModalWidget();
    // A failed ASSERT returns from this lambda only; the test that queued it goes on.
    ASSERT_NE(modal, nullptr);
    answer(modal);
  });
}

TEST(QtDialogs, MessageBoxesShowTheExactTitleAndTextWithTheirKindOfIcon) {
  QtDialogs dialogs(nullptr);
  const std::pair<std::string, QMessageBox::Icon> cases[] = {
      {"Error", QMessageBox::Critical},
      {"Warning", QMessageBox::Warning},
      {"Success", QMessageBox::Information},
      {"About", QMessageBox::Information},
  };
  for (const auto& [title, icon] : cases) {
    QString shownTitle, shownText, shownDetail;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    // Capturing the locals by reference works because message() returns only after this answer has
    // closed the box.
    whenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      shownTitle = box->windowTitle();
      shownText = box->text();
      shownDetail = box->informativeText();
      shownIcon = box->icon();
      box->accept();
    });
    dialogs.message(title, "You need cropped data first!", "run.csv: 3 lines");
    EXPECT_EQ(shownTitle, QString::fromStdString(title));
    EXPECT_EQ(shownText, "You need cropped data first!");
    EXPECT_EQ(shownDetail, "run.csv: 3 lines") << "the detail is the box's second line";
    EXPECT_EQ(shownIcon, icon);
  }
}

TEST(QtDialogs, AQuestionIsAnsweredYesOnlyByTheYesButtonAndDefaultsToNo) {
  QtDialogs dialogs(nullptr);
  for (const bool yes : {true, false}) {
    QString detail;
    QMessageBox::StandardButton preset = QMessageBox::NoButton;
    whenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      detail = box->informativeText();
      // defaultButton() gives a widget; standardButton() turns it back into the Yes or No value
      // that can be compared.
      preset = box->standardButton(box->defaultButton());
      box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    EXPECT_EQ(dialogs.confirm("Warning", "Replace the export files already in this folder?",
                              "QUELT.csv in /tmp/out"),
              yes);
    EXPECT_EQ(detail, "QUELT.csv in /tmp/out");
    EXPECT_EQ(preset, QMessageBox::No);
  }
}

TEST(QtDialogs, StatusNotesGoToTheMainWindowsStatusBar) {
  QMainWindow window;
  QtDialogs dialogs([&window]() -> QWidget* { return &window; });
  dialogs.status("Exported 7 files to /tmp/out");
  EXPECT_EQ(window.statusBar()->currentMessage(), "Exported 7 files to /tmp/out");
}

// Each kind of file is looked for where the last one of its kind was; a loaded run is offered
// again under File > Recent runs.
TEST(QtDialogs, FileDialogsOpenInTheFolderLastUsedForTheirKind) {
  WindowMemory::forgetAll();
  test::TempDir runs, settings;
  test::writeFile(runs / "run.csv", "1,2,3,4\n");
  QtDialogs dialogs(nullptr);
  QString startedIn;
  // Queues one answer for a file dialog: an empty path cancels it, another path is selected and
  // accepted. The path is captured by value because choose() returns before the answer runs.
  auto choose = [&](const QString& path) {
    whenModal([&startedIn, path](QWidget* modal) {
      auto* chooser = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(chooser, nullptr);
      startedIn = chooser->directory().absolutePath();
      if (path.isEmpty()) {
        chooser->reject();
        return;
      }
      chooser->selectFile(path);
      // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs
      // the file dialog's own version.
      static_cast<QDialog*>(chooser)->accept();
    });
  };
  choose(QString::fromStdString((runs / "run.csv").string()));
  EXPECT_EQ(dialogs.openFile("Load QUELT data", "*.csv"), (runs / "run.csv").string());
  choose(QString::fromStdString((settings / "lab.ini").string()));
  EXPECT_EQ(dialogs.saveFile("Choose file to save to", "*.ini"), (settings / "lab.ini").string());
  choose(QString());
  // The title is new but the pattern is that of the run. The settings folder was used more
  // recently, so a single memory shared by all kinds would fail here.
  dialogs.openFile("Load negative data", "*.csv");
  EXPECT_EQ(startedIn.toStdString(), runs.path().string()) << "the folder of the last run";
  choose(QString());
  dialogs.openFile("Choose file to load", "*.ini");
  EXPECT_EQ(startedIn.toStdString(), settings.path().string());

  dialogs.runLoaded((runs / "run.csv").string());
  EXPECT_EQ(WindowMemory().recentRuns(),
            QStringList{QString::fromStdString((runs / "run.csv").string())});
}

TEST(QtDialogs, PromptAnswerIsCutToItsLengthAndCancelGivesNothing) {
  QtDialogs dialogs(nullptr);
  whenModal([](QWidget* modal) {
    auto* input = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(input, nullptr);
    input->setTextValue("MQ741 profile of mine");
    input->accept();
  });
  EXPECT_EQ(dialogs.prompt("Name", "Profile name", 5), "MQ741");
  // A cancelled prompt gives nullopt, which a caller can tell from an empty answer.
  whenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(dialogs.prompt("Name", "Profile name", 5), std::nullopt);
}

} // namespace
} // namespace quelt::panel::qt
