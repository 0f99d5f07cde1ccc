#include "ui/qt/qt_dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quelt::gui {
namespace {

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
  QTimer::singleShot(0, [answer] {
    QWidget* modal = QApplication::activeModalWidget();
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

TEST(QtDialogs, PromptAnswerIsCutToItsLengthAndCancelGivesNothing) {
  QtDialogs dialogs(nullptr);
  whenModal([](QWidget* modal) {
    auto* input = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(input, nullptr);
    input->setTextValue("MQ741 profile of mine");
    input->accept();
  });
  EXPECT_EQ(dialogs.prompt("Name", "Profile name", 5), "MQ741");
  whenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(dialogs.prompt("Name", "Profile name", 5), std::nullopt);
}

} // namespace
} // namespace quelt::gui
