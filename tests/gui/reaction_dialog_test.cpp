/*
 * Drives the reaction dialog against an in-memory browser, so no plate file is read. Each test
 * creates the browser before the dialog, which works on it by reference. Clicks and key presses
 * end up in the browser's recorded fields, and its replies decide what the table, the labels and
 * the buttons show. Target choices and analysis change those replies, so the dialog has to ask
 * again after each action.
 */
#include "panel/qt/reaction_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quelt::panel::qt {
namespace {

// Records what the dialog asks for; two targets, rows only when target A is "gene".
class FakeBrowser : public panel::ReactionBrowser {
public:
  std::string fileName() const override { return "plate.rdml"; }
  std::vector<std::string> targets() const override { return {"gene", "control"}; }
  std::string targetA() const override { return a_; }
  std::string targetB() const override { return b_; }
  void chooseTargets(const std::string& a, const std::string& b) override {
    a_ = a;
    b_ = b;
  }
  // Worked out from the current state on every call: the last cell of A1 is empty until
  // analyseAll() has run, and choosing "control" as target A empties the list.
  std::vector<Row> rows() const override {
    if (a_ != "gene") return {};
    return {{"A1", "s1", "std", "100 cop", "gene, control", analysedAll ? "TTP A 12.00" : ""},
            {"A2", "s2", "unkn", "", "gene, control", ""}};
  }
  std::string problem() const override { return a_ == "gene" ? "" : "No reaction has data"; }
  bool analyse(std::size_t row) override {
    analysed.push_back(row);
    return loads;
  }
  void analyseAll() override { analysedAll = true; }
  // The count goes up before the comparison, so the first call already yields 1 > 0 and reports
  // success.
  bool fillCalibration() override { return ++calibrations > 0; }

  std::vector<std::size_t> analysed;
  bool analysedAll = false;
  // The reply of analyse(). The row is recorded first, so a refused attempt still appears in
  // analysed.
  bool loads = true;
  int calibrations = 0;

private:
  std::string a_ = "gene", b_ = "control";
};

// Matches type and object name together. The ASSERT macros need a function returning void, so a
// miss is recorded here and null goes back.
template <typename T>
T* child(QWidget& dialog, const char* name) {
  T* found = dialog.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

TEST(ReactionDialog, ShowsTheReactionsAndPassesEveryChoiceOn) {
  FakeBrowser browser;
  ReactionDialog dialog(browser, nullptr);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Reactions of plate.rdml");
  QTableWidget* table = dialog.table();
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(table->item(0, 0)->text(), "A1");
  EXPECT_EQ(table->item(0, 3)->text(), "100 cop");
  auto* targetA = child<QComboBox>(dialog, "TargetA");
  auto* targetB = child<QComboBox>(dialog, "TargetB");
  EXPECT_EQ(targetA->currentText(), "gene");
  EXPECT_EQ(targetB->currentText(), "control");
  EXPECT_EQ(targetB->itemText(0), "(none)");

  // Every control explains itself, and the dialog fits a laptop screen.
  for (QWidget* w : dialog.findChildren<QWidget*>())
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) || w == table) {
      EXPECT_FALSE(w->toolTip().isEmpty()) << w->objectName().toStdString();
    }
  EXPECT_LE(dialog.width(), 1366);
  EXPECT_LE(dialog.height(), 768);

  child<QPushButton>(dialog, "AnalyseAll")->click();
  EXPECT_TRUE(browser.analysedAll);
  EXPECT_EQ(table->item(0, 5)->text(), "TTP A 12.00");

  // A choice of targets that gives no reaction says why and leaves nothing to analyse.
  targetA->setCurrentIndex(1);
  // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the signal
  // is sent by hand.
  emit targetA->activated(1);
  EXPECT_EQ(browser.targetA(), "control");
  EXPECT_EQ(table->rowCount(), 0);
  EXPECT_EQ(child<QLabel>(dialog, "Problem")->text(), "No reaction has data");
  EXPECT_FALSE(child<QPushButton>(dialog, "AnalyseSelected")->isEnabled());
  targetA->setCurrentIndex(0);
  emit targetA->activated(0);
  targetB->setCurrentIndex(0);
  emit targetB->activated(0);
  // The "(none)" entry reaches the browser as an empty string, not as its label.
  EXPECT_EQ(browser.targetB(), "");

  // A reaction that does not load keeps the dialog open; one that loads closes it.
  table->selectRow(1);
  browser.loads = false;
  QTest::keyClick(table, Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  browser.loads = true;
  child<QPushButton>(dialog, "AnalyseSelected")->click();
  // Row 1 stands twice: once from the refused Return key, once from the button.
  EXPECT_EQ(browser.analysed, (std::vector<std::size_t>{1, 1}));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ReactionDialog, FillingTheCalibrationClosesIt) {
  FakeBrowser browser;
  ReactionDialog dialog(browser, nullptr);
  dialog.show();
  child<QPushButton>(dialog, "FillCalibration")->click();
  EXPECT_EQ(browser.calibrations, 1);
  // A new dialog's result is Rejected, so Accepted proves that it was closed as a success.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
} // namespace quelt::panel::qt
