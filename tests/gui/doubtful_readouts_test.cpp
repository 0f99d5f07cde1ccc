// A TTP the search itself doubts (a flagged channel, a call that is not positive) never looks
// like a confident result: its readout, the ratio and the estimate made of it carry a mark.

#include "window_fixture.h"

#include "panel/colors.h"
#include "panel/main_panel.h"
#include "panel/qt/choice_views.h"
#include "panel/qt/command_button.h"
#include "panel/qt/number_box.h"
#include "panel/toolkit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace quelt::test {
namespace {

namespace MP = panel::MainPanel;

class DoubtfulReadoutsTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
    panel::setDouble(panel::mainpanel, MP::ModelGain, -0.0883);
    panel::setDouble(panel::mainpanel, MP::ModelOffset, 1.814);
    window->sync();
  }
  void estimate() {
    QTest::mouseClick(widget<panel::qt::CommandButton>(MP::Estimate), Qt::LeftButton);
  }
  void setAuto(bool on) {
    QCheckBox* box = widget<panel::qt::CheckBoxView>(MP::AutoThreshold)->box();
    if (box->isChecked() != on) box->click();
    ASSERT_EQ(panel::getInt(panel::mainpanel, MP::AutoThreshold), on ? 1 : 0);
  }
  // The mark's tooltip when the box shows its mark, empty when it shows none.
  QString mark(int control) const {
    const QAction* m = widget<panel::qt::NumberBox>(control)->doubtMark();
    return m->isVisible() ? m->toolTip() : QString();
  }
  QString interval() const { return QString::fromStdString(text(MP::ConcentrationInterval)); }
};

TEST_F(DoubtfulReadoutsTest, ANoisePeakTtpKeepsItsColourAndCarriesAMarkToTheEstimate) {
  // A no-template control (A) and a sample (B), searched with a Value of 0: both TTPs are noise.
  ASSERT_EQ(commitText(MP::Columns, "60000,5|0:2,3,0,4,5,0"), 0);
  panel::setDouble(panel::mainpanel, MP::PosTime, 120);
  setAuto(false);
  panel::setDouble(panel::mainpanel, MP::SearchVal, 0);
  window->sync();
  ASSERT_EQ(loadRun("../tests/data/realdata/rnasep_02.csv"), 1);
  // Found where the cursor stands: still green, but marked with the reason.
  for (int readout : {MP::TTPChanA, MP::TTPChanB, MP::TTPratio})
    EXPECT_EQ(textColor(readout), panel::Color::Green) << readout;
  EXPECT_EQ(mark(MP::TTPChanA), "In doubt: call negative; flagged noise-peak");
  EXPECT_TRUE(mark(MP::TTPChanB).startsWith("In doubt: ")) << mark(MP::TTPChanB).toStdString();
  EXPECT_TRUE(mark(MP::TTPratio).startsWith("In doubt: A call negative; flagged noise-peak; B "))
      << mark(MP::TTPratio).toStdString();
  EXPECT_TRUE(widget<panel::qt::NumberBox>(MP::TTPChanA)->toolTip().contains("noise-peak"));

  estimate();
  ASSERT_FALSE(shown(MP::Concentration).isEmpty());
  EXPECT_EQ(mark(MP::Concentration), mark(MP::TTPratio));
  EXPECT_TRUE(interval().contains("from TTPs in doubt (A call negative; flagged noise-peak; B "))
      << interval().toStdString();

  // Auto tells the control's noise from the sample's rise: A is not found, B is found without
  // doubt, and no mark is left.
  setAuto(true);
  EXPECT_EQ(textColor(MP::TTPChanA), panel::Color::Red);
  EXPECT_EQ(textColor(MP::TTPChanB), panel::Color::Green);
  for (int readout : {MP::TTPChanA, MP::TTPChanB, MP::TTPratio, MP::Concentration})
    EXPECT_TRUE(mark(readout).isEmpty()) << mark(readout).toStdString();
  EXPECT_TRUE(shown(MP::Concentration).isEmpty()) << "the estimate belongs to the old ratio";
}

TEST_F(DoubtfulReadoutsTest, AValueAutoDerivedFromAnotherRunIsNamedWhenAutoIsOff) {
  setAuto(true);
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  const double derived = value(MP::SearchVal);
  EXPECT_TRUE(mark(MP::SearchVal).isEmpty());

  clearMessages();
  setAuto(false);
  ASSERT_FALSE(dialogs().statusNotes().empty());
  EXPECT_TRUE(QString::fromStdString(dialogs().statusNotes().back())
                  .endsWith("which Auto derived from mq741_run.csv"))
      << dialogs().statusNotes().back();
  EXPECT_TRUE(mark(MP::SearchVal).isEmpty()) << "the Value is this run's own";

  ASSERT_EQ(loadRun("unknown_sample.csv"), 1);
  EXPECT_EQ(value(MP::SearchVal), derived);
  EXPECT_EQ(mark(MP::SearchVal), "Auto derived this Value from mq741_run.csv, not from the run "
                                 "shown: type a Value for this run or tick Auto");

  // A typed Value is the user's own.
  auto* box = widget<panel::qt::NumberBox>(MP::SearchVal);
  box->editor()->setText("0.5");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_TRUE(mark(MP::SearchVal).isEmpty());
}

TEST_F(DoubtfulReadoutsTest, EstimateWithoutARatioSaysWhy) {
  estimate();
  EXPECT_EQ(shown(MP::Concentration), "n/a");
  EXPECT_EQ(interval(), "n/a: no TTP ratio: find both TTPs first");
}

} // namespace
} // namespace quelt::test
