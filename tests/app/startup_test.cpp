#include "app/menu.h"
#include "app/program_state.h"
#include "app/startup.h"
#include "app/view_mode.h"
#include "headless_program.h"
#include "import/calibration_sequence.h"
#include "import/column_format.h"
#include "import/run_loader.h"
#include "pipeline/analyze_stage.h"
#include "pipeline/crop_stage.h"
#include "pipeline/filter_stage.h"
#include "plot/data_plots.h"
#include "plot/graph_cursors.h"
#include "quant/calibration_model.h"
#include "quant/search.h"
#include "ui/events.h"
#include "ui/main_panel.h"
#include "ui/toolkit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace quelt::app {
namespace {

namespace MP = ui::MainPanel;

class StartUpTest : public test::HeadlessProgramTest {};

TEST_F(StartUpTest, StartsInBeginnerViewWithTheDefaultProfile) {
  EXPECT_EQ(viewMode, 0);
  EXPECT_TRUE(ui::menuItemChecked(ui::mainpanel, ui::ViewMenu::Beginner));
  EXPECT_FALSE(ui::menuItemChecked(ui::mainpanel, ui::ViewMenu::Intermediate));
  EXPECT_EQ(ui::ringIndex(ui::mainpanel, MP::ParserDefaults), 2);
  EXPECT_EQ(ui::ringLabel(ui::mainpanel, MP::ParserDefaults, 2), "MQ741");
  EXPECT_TRUE(ui::panel(ui::mainpanel).visible());
  EXPECT_FALSE(ui::panel(ui::waitpanel).visible());
  EXPECT_EQ(loadDefaultSettings, 0);
  EXPECT_FALSE(ui::quitRequested());
}

TEST_F(StartUpTest, ShowsTheWaitPanelOverTheMainPanelWhileStarting) {
  std::vector<std::pair<int, bool>> shown;
  ui::setRuntimeHooks(
      {[&](int panel, bool visible) { shown.emplace_back(panel, visible); }, nullptr, nullptr});
  restart();
  ui::setRuntimeHooks({});
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], std::make_pair(ui::mainpanel, true));
  EXPECT_EQ(shown[1], std::make_pair(ui::waitpanel, true));
  EXPECT_EQ(shown[2], std::make_pair(ui::waitpanel, false));
}

TEST_F(StartUpTest, EveryControlIsBoundToTheCallbackItNames) {
  struct Binding {
    int control;
    ui::ControlCallback callback;
  };
  const Binding bindings[] = {
      {MP::TimeData, &importing::Init},
      {MP::Columns, &importing::Init},
      {MP::ParserDefaults, &importing::Init},
      {MP::LoadNeg, &importing::Load},
      {MP::Load, &importing::Load},
      {MP::AutoCal, &importing::AutoCal},
      {MP::FilterDelay, &pipeline::Filter},
      {MP::CroppingTable, &pipeline::Crop},
      {MP::SubNegTable, &pipeline::Analyze},
      {MP::SearchType, &quant::SearchType},
      {MP::ActualGain, &quant::Search},
      {MP::CalibrationTable, &quant::CalibrationTable},
      {MP::ModelOffset, &quant::Model},
      {MP::Estimate, &quant::Estimate},
      {MP::Quit, &Quit},
      {MP::RawDataGraph, &plot::RawDataGraph},
      {MP::ProcessedDataGraph, &plot::ProcessedDataGraph},
      {MP::DecimComparison, &plot::PlotData},
      {MP::AutoAnalysis, nullptr},
      {MP::TTPratio, nullptr},
  };
  for (const Binding& b : bindings)
    EXPECT_EQ(ui::panel(ui::mainpanel).control(b.control).callback, b.callback) << b.control;
  EXPECT_EQ(ui::panel(ui::mainpanel).menuBar()->callback, &Menu);
}

struct ViewCase {
  int mode;
  std::array<bool, 3> ticks; // Beginner, Intermediate, Advanced
  bool intermediateDimmed;
  bool advancedDimmed;
};

TEST_F(StartUpTest, ViewModesTickAndDim) {
  const int fromIntermediate[] = {MP::FilterOrder, MP::CroppingTable,  MP::NormTable,
                                  MP::SubNegTable, MP::DecimationType, MP::DecimationRes,
                                  MP::SubtractNeg, MP::PeakWidth};
  const int advancedOnly[] = {MP::TimeData, MP::DelayCompensation, MP::FilterDelay, MP::ActualGain};
  const ViewCase cases[] = {
      {0, {true, false, false}, true, true},   {1, {false, true, false}, false, true},
      {2, {false, false, true}, false, false}, {5, {false, false, false}, false, false},
      {-1, {false, false, false}, true, true},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.mode);
    viewMode = c.mode;
    ApplyViewMode();
    EXPECT_EQ(ui::menuItemChecked(ui::mainpanel, ui::ViewMenu::Beginner), c.ticks[0]);
    EXPECT_EQ(ui::menuItemChecked(ui::mainpanel, ui::ViewMenu::Intermediate), c.ticks[1]);
    EXPECT_EQ(ui::menuItemChecked(ui::mainpanel, ui::ViewMenu::Advanced), c.ticks[2]);
    for (int control : fromIntermediate)
      EXPECT_EQ(ui::isDimmed(ui::mainpanel, control), c.intermediateDimmed) << control;
    for (int control : advancedOnly)
      EXPECT_EQ(ui::isDimmed(ui::mainpanel, control), c.advancedDimmed) << control;
    EXPECT_FALSE(ui::isDimmed(ui::mainpanel, MP::StartTemp));
    EXPECT_FALSE(ui::isDimmed(ui::mainpanel, MP::Load));
  }
}

TEST_F(StartUpTest, ViewMenuSwitchesModeAndNothingElse) {
  ui::setDouble(ui::mainpanel, MP::FilterOrder, 7);
  menu(ui::ViewMenu::Intermediate);
  EXPECT_EQ(viewMode, 1);
  EXPECT_FALSE(ui::isDimmed(ui::mainpanel, MP::FilterOrder));
  EXPECT_TRUE(ui::isDimmed(ui::mainpanel, MP::ActualGain));
  menu(ui::ViewMenu::Advanced);
  EXPECT_EQ(viewMode, 2);
  EXPECT_FALSE(ui::isDimmed(ui::mainpanel, MP::TimeData));
  menu(ui::ViewMenu::Beginner);
  menu(ui::ViewMenu::Beginner);
  EXPECT_EQ(viewMode, 0);
  EXPECT_TRUE(ui::menuItemChecked(ui::mainpanel, ui::ViewMenu::Beginner));
  // A dimmed control keeps its value.
  EXPECT_EQ(value(MP::FilterOrder), 7);
}

TEST_F(StartUpTest, HelpMenuOpensTheGuideAndShowsTheAboutBox) {
  menu(ui::HelpMenu::About);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].title, "About");
  EXPECT_EQ(messages()[0].text.rfind("QUELT Analysis v1.0", 0), 0u);
  // The guide is built into the program: no file is looked for in the working folder.
  menu(ui::HelpMenu::Contents);
  EXPECT_EQ(dialogs().helpShown(), 1);
  EXPECT_TRUE(dialogs().requests().empty());
}

TEST_F(StartUpTest, QuitEndsTheLoopFromButtonMenuOrCloseBox) {
  EXPECT_EQ(ui::dispatchEvent(ui::mainpanel, MP::Quit, ui::Event::ValueChanged), 0);
  EXPECT_FALSE(ui::quitRequested());
  menu(ui::FileMenu::Quit);
  EXPECT_TRUE(ui::quitRequested());
  restart();
  EXPECT_FALSE(ui::quitRequested());
  press(MP::Quit);
  EXPECT_TRUE(ui::quitRequested());
}

TEST_F(StartUpTest, UnknownMenuItemsDoNothing) {
  for (int item : {0, 2, 8, 12, 15, 17, 19, -4})
    menu(item);
  EXPECT_TRUE(messages().empty());
  EXPECT_FALSE(ui::quitRequested());
  EXPECT_EQ(viewMode, 0);
}

} // namespace
} // namespace quelt::app
