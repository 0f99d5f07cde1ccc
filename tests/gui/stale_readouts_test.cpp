// A readout never shows a number that belongs to other data: the window after the steps that
// used to leave old numbers on screen.

#include "window_fixture.h"

#include "test_support.h"

#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/qt/choice_views.h"
#include "panel/qt/command_button.h"
#include "panel/qt/graph_view.h"
#include "panel/qt/menu_bar_view.h"
#include "panel/qt/number_box.h"
#include "panel/toolkit.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace quelt::test {
namespace {

namespace MP = panel::MainPanel;

class StaleReadoutsTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
    // A model that gives the example runs a concentration of a sensible size.
    panel::setDouble(panel::mainpanel, MP::ModelGain, -0.0883);
    panel::setDouble(panel::mainpanel, MP::ModelOffset, 1.814);
    window->sync();
  }
  void estimate() {
    QTest::mouseClick(widget<panel::qt::CommandButton>(MP::Estimate), Qt::LeftButton);
  }
  // The three TTP readouts and the concentration, as the window shows them.
  std::vector<QString> results() const {
    return {shown(MP::TTPChanA), shown(MP::TTPChanB), shown(MP::TTPratio),
            shown(MP::Concentration)};
  }
  void expectAllEmpty() const {
    for (const QString& r : results())
      EXPECT_TRUE(r.isEmpty()) << r.toStdString();
    for (int readout : {MP::TTPChanA, MP::TTPChanB, MP::TTPratio})
      EXPECT_EQ(textColor(readout), panel::Color::White) << readout;
  }
};

TEST_F(StaleReadoutsTest, StartsEmpty) {
  expectAllEmpty();
  EXPECT_TRUE(shown(MP::ModelRsq).isEmpty());
}

TEST_F(StaleReadoutsTest, AnotherRunClearsTheEstimateOfTheFirst) {
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  estimate();
  EXPECT_EQ(shown(MP::TTPChanA), "19.31");
  EXPECT_EQ(shown(MP::TTPratio), "0.788");
  EXPECT_FALSE(shown(MP::Concentration).isEmpty());

  ASSERT_EQ(loadRun("unknown_sample.csv"), 1);
  // The new run's own TTPs, found: but no concentration until Estimate runs on them.
  EXPECT_EQ(shown(MP::TTPChanA), "26.90");
  EXPECT_EQ(shown(MP::TTPratio), "1.101");
  EXPECT_EQ(textColor(MP::TTPratio), panel::Color::Green);
  EXPECT_TRUE(shown(MP::Concentration).isEmpty());
  estimate();
  EXPECT_TRUE(shown(MP::Concentration).startsWith("3.2")) << shown(MP::Concentration).toStdString();
}

TEST_F(StaleReadoutsTest, AWrongFileAfterAGoodOneLeavesNothingOfTheGoodOne) {
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  estimate();
  // Zoomed into the processed graph before the wrong file.
  panel::setAxisManual(panel::mainpanel, MP::ProcessedDataGraph, panel::Axis::Bottom, 10, 20);
  window->sync();
  ASSERT_EQ(loadRun("easyq_run.csv"), 0) << "five columns under a four-column format";
  ASSERT_EQ(messages().back().text, "Insufficient data (<10) or wrong number of columns");
  expectAllEmpty();
  EXPECT_TRUE(text(MP::Filename).empty());
  // The emptied graph shows its whole range again.
  EXPECT_TRUE(panel::axisAutoscale(panel::mainpanel, MP::ProcessedDataGraph, panel::Axis::Bottom));
}

TEST_F(StaleReadoutsTest, AnotherProfileClearsTheResultsWithTheRun) {
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  estimate();
  auto* profiles = widget<panel::qt::DropDownRing>(MP::ParserDefaults);
  profiles->itemMenu()->actions()[8]->trigger(); // EasyQ
  EXPECT_EQ(profiles->text(), "EasyQ") << "the profile in force is named beside Columns";
  expectAllEmpty();
  // Changing the search settings without data to search leaves them empty too.
  panel::setDouble(panel::mainpanel, MP::SearchVal, 5);
  window->valueEdited(MP::SearchVal);
  expectAllEmpty();
}

TEST_F(StaleReadoutsTest, ANewModelClearsTheEstimateAndItsFitQuality) {
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  estimate();
  ASSERT_FALSE(shown(MP::Concentration).isEmpty());
  auto* gain = widget<panel::qt::NumberBox>(MP::ModelGain);
  gain->editor()->setText("-0.1");
  QTest::keyClick(gain, Qt::Key_Return);
  EXPECT_EQ(value(MP::ModelGain), -0.1);
  EXPECT_TRUE(shown(MP::Concentration).isEmpty());
  EXPECT_TRUE(shown(MP::ModelRsq).isEmpty()) << "fewer than three points: no fit quality";
}

TEST_F(StaleReadoutsTest, NoMarkOfAnEarlierRunOrFileStaysOnScreen) {
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  ASSERT_EQ(textColor(MP::TTPChanA), panel::Color::Green);
  // A run the search finds nothing in: no TTP line where the first run's was.
  panel::setInt(panel::mainpanel, MP::AutoThreshold, 0);
  panel::setDouble(panel::mainpanel, MP::SearchVal, 1e9);
  ASSERT_EQ(loadRun("unknown_sample.csv"), 1);
  const double left =
      panel::axisRange(panel::mainpanel, MP::ProcessedDataGraph, panel::Axis::Bottom).min;
  for (int cursor : {1, 2}) {
    const panel::Cursor c = panel::graphCursor(panel::mainpanel, MP::ProcessedDataGraph, cursor);
    EXPECT_EQ(c.x, left) << "waits at the left edge, to be dragged";
    EXPECT_TRUE(std::isnan(c.y));
  }
  EXPECT_EQ(textColor(MP::TTPChanA), panel::Color::Red);

  // A run that does not load leaves no crop limits of the one before, and no TTP line.
  ASSERT_NE(panel::cellValue(panel::mainpanel, MP::CroppingTable, 1, 1), 0);
  ASSERT_EQ(loadRun("easyq_run.csv"), 0);
  for (int row = 1; row <= 4; ++row)
    for (int column = 1; column <= 2; ++column)
      EXPECT_EQ(panel::cellValue(panel::mainpanel, MP::CroppingTable, column, row), 0)
          << row << "," << column;
  EXPECT_TRUE(std::isnan(panel::graphCursor(panel::mainpanel, MP::ProcessedDataGraph, 1).x));

  // A settings file brings its own calibration table: no sequence file named it.
  panel::setString(panel::mainpanel, MP::CalFilename, "dilution.cal");
  dialogs().answer(sourcePath("examples/settings/calibrated_model.ini").string());
  window->menus().action(panel::SettingsMenu::Load)->trigger();
  EXPECT_EQ(text(MP::CalFilename), "");
}

TEST_F(StaleReadoutsTest, LoadIsYellowOnlyWhenItCanRun) {
  EXPECT_EQ(buttonColor(MP::Load), panel::Color::Yellow);
  auto* profiles = widget<panel::qt::DropDownRing>(MP::ParserDefaults);
  // "MQ741 w/DI (file)" reads a separate negative file: Load waits for Load Neg.
  profiles->itemMenu()->actions()[4]->trigger();
  ASSERT_EQ(profiles->text(), "MQ741 w/DI (file)");
  ASSERT_EQ(buttonColor(MP::LoadNeg), panel::Color::Yellow);
  EXPECT_EQ(buttonColor(MP::Load), panel::Color::Red);
  dialogs().answer(sourcePath("examples/mq741_negative.csv").string());
  QTest::mouseClick(widget<panel::qt::CommandButton>(MP::LoadNeg), Qt::LeftButton);
  EXPECT_EQ(buttonColor(MP::LoadNeg), panel::Color::Green);
  EXPECT_EQ(buttonColor(MP::Load), panel::Color::Yellow);
}

} // namespace
} // namespace quelt::test
