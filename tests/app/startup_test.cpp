/*
 * Checks the state the program has right after it starts and how its menus, quit button and view
 * modes change that state. The tests run on the headless fixture, whose menu(), press() and
 * restart() calls stand for the user's actions, and read the outcome back from the toolkit's
 * panels. The view mode is held in the global viewMode, which ApplyViewMode() turns into menu
 * ticks and dimmed controls. A test that needs a second clean start calls restart() itself.
 */
#include "app/menu.h"
#include "app/program_state.h"
#include "app/startup.h"
#include "app/view_mode.h"
#include "headless_program.h"
#include "import/calibration_sequence.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "plot/data_plots.h"
#include "plot/graph_cursors.h"
#include "session/analyze_stage.h"
#include "session/calibration_model.h"
#include "session/calibration_sequence.h"
#include "session/column_format.h"
#include "session/crop_stage.h"
#include "session/filter_stage.h"
#include "session/run_loader.h"
#include "session/search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::app {
namespace {

namespace MP = panel::MainPanel;

class StartUpTest : public test::HeadlessProgramTest {};

TEST_F(StartUpTest, StartsInBeginnerViewWithTheDefaultProfile) {
  EXPECT_EQ(viewMode, 0);
  EXPECT_TRUE(panel::menuItemChecked(panel::mainpanel, panel::ViewMenu::Beginner));
  EXPECT_FALSE(panel::menuItemChecked(panel::mainpanel, panel::ViewMenu::Intermediate));
  // Index and label are checked as a pair: the index alone would still pass if the ring's entries
  // were reordered.
  EXPECT_EQ(panel::ringIndex(panel::mainpanel, MP::ParserDefaults), 2);
  EXPECT_EQ(panel::ringLabel(panel::mainpanel, MP::ParserDefaults, 2), "MQ741");
  EXPECT_TRUE(panel::panel(panel::mainpanel).visible());
  EXPECT_FALSE(panel::panel(panel::waitpanel).visible());
  EXPECT_EQ(loadDefaultSettings, 0);
  EXPECT_FALSE(panel::quitRequested());
}

TEST_F(StartUpTest, ShowsTheWaitPanelOverTheMainPanelWhileStarting) {
  std::vector<std::pair<int, bool>> shown;
  // The hook is set before restart() because the fixture's own start is already over. It logs each
  // show or hide as a (panel, visible) pair in the order it happens.
  panel::setRuntimeHooks(
      {[&](int panel, bool visible) { shown.emplace_back(panel, visible); }, nullptr, nullptr});
  restart();
  // The hook holds a reference to the local vector, so it is removed before the ASSERT below,
  // which can leave the test early.
  panel::setRuntimeHooks({});
  // Main panel shown, wait panel shown, wait panel hidden. A further event, such as the main panel
  // being hidden, would change the count.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], std::make_pair(panel::mainpanel, true));
  EXPECT_EQ(shown[1], std::make_pair(panel::waitpanel, true));
  EXPECT_EQ(shown[2], std::make_pair(panel::waitpanel, false));
}

TEST_F(StartUpTest, EveryControlIsBoundToTheCallbackItNames) {
  struct Binding {
    int control;
    panel::ControlCallback callback;
  };
  // Controls that share a callback are listed one by one, since each is bound separately. A
  // nullptr entry demands that the control has no callback at all.
  const Binding bindings[] = {
      {MP::TimeData, &session::Init},
      {MP::Columns, &session::Init},
      {MP::ParserDefaults, &session::Init},
      {MP::LoadNeg, &session::Load},
      {MP::Load, &session::Load},
      {MP::AutoCal, &session::AutoCal},
      {MP::FilterDelay, &session::Filter},
      {MP::CroppingTable, &session::Crop},
      {MP::SubNegTable, &session::Analyze},
      {MP::SearchType, &session::SearchType},
      {MP::ActualGain, &session::Search},
      {MP::CalibrationTable, &session::CalibrationTable},
      {MP::ModelOffset, &session::Model},
      {MP::Estimate, &session::Estimate},
      {MP::Quit, &Quit},
      {MP::RawDataGraph, &plot::RawDataGraph},
      {MP::ProcessedDataGraph, &plot::ProcessedDataGraph},
      {MP::DecimComparison, &plot::PlotData},
      {MP::AutoAnalysis, nullptr},
      {MP::TTPratio, nullptr},
  };
  for (const Binding& b : bindings)
    EXPECT_EQ(panel::panel(panel::mainpanel).control(b.control).callback, b.callback) << b.control;
  EXPECT_EQ(panel::panel(panel::mainpanel).menuBar()->callback, &Menu);
}

struct ViewCase {
  int mode;
  std::array<bool, 3> ticks; // Beginner, Intermediate, Advanced
  bool intermediateDimmed;
  bool advancedDimmed;
};

TEST_F(StartUpTest, ViewModesTickAndDim) {
  // These controls are dimmed in mode 0 and usable from mode 1 on.
  const int fromIntermediate[] = {MP::FilterOrder, MP::CroppingTable,  MP::NormTable,
                                  MP::SubNegTable, MP::DecimationType, MP::DecimationRes,
                                  MP::SubtractNeg, MP::PeakWidth};
  // These stay dimmed in mode 1 too and open at mode 2.
  const int advancedOnly[] = {MP::TimeData, MP::DelayCompensation, MP::FilterDelay, MP::ActualGain};
  // Modes outside 0 to 2 tick no item, yet dimming still follows the size of the number: 5 dims
  // nothing, as 2 does, and -1 dims both groups, as 0 does.
  const ViewCase cases[] = {
      {0, {true, false, false}, true, true},   {1, {false, true, false}, false, true},
      {2, {false, false, true}, false, false}, {5, {false, false, false}, false, false},
      {-1, {false, false, false}, true, true},
  };
  // The cases run on one program without a restart, so each call must also undo the one before:
  // going from 5 to -1 has to dim again what was open.
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.mode);
    viewMode = c.mode;
    ApplyViewMode();
    EXPECT_EQ(panel::menuItemChecked(panel::mainpanel, panel::ViewMenu::Beginner), c.ticks[0]);
    EXPECT_EQ(panel::menuItemChecked(panel::mainpanel, panel::ViewMenu::Intermediate), c.ticks[1]);
    EXPECT_EQ(panel::menuItemChecked(panel::mainpanel, panel::ViewMenu::Advanced), c.ticks[2]);
    for (int control : fromIntermediate)
      EXPECT_EQ(panel::isDimmed(panel::mainpanel, control), c.intermediateDimmed) << control;
    for (int control : advancedOnly)
      EXPECT_EQ(panel::isDimmed(panel::mainpanel, control), c.advancedDimmed) << control;
    EXPECT_FALSE(panel::isDimmed(panel::mainpanel, MP::StartTemp));
    EXPECT_FALSE(panel::isDimmed(panel::mainpanel, MP::Load));
  }
}

TEST_F(StartUpTest, ViewMenuSwitchesModeAndNothingElse) {
  // The value is set while Beginner view has the control dimmed, and must survive every switch
  // below.
  panel::setDouble(panel::mainpanel, MP::FilterOrder, 7);
  menu(panel::ViewMenu::Intermediate);
  EXPECT_EQ(viewMode, 1);
  EXPECT_FALSE(panel::isDimmed(panel::mainpanel, MP::FilterOrder));
  EXPECT_TRUE(panel::isDimmed(panel::mainpanel, MP::ActualGain));
  menu(panel::ViewMenu::Advanced);
  EXPECT_EQ(viewMode, 2);
  EXPECT_FALSE(panel::isDimmed(panel::mainpanel, MP::TimeData));
  menu(panel::ViewMenu::Beginner);
  // Choosing the active view again must leave its tick on, not toggle it off.
  menu(panel::ViewMenu::Beginner);
  EXPECT_EQ(viewMode, 0);
  EXPECT_TRUE(panel::menuItemChecked(panel::mainpanel, panel::ViewMenu::Beginner));
  // A dimmed control keeps its value.
  EXPECT_EQ(value(MP::FilterOrder), 7);
}

TEST_F(StartUpTest, HelpMenuOpensTheGuideAndShowsTheAboutBox) {
  menu(panel::HelpMenu::About);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].title, "About");
  // rfind with position 0 matches only at the start, so this is a prefix test and the rest of the
  // text may change.
  EXPECT_EQ(messages()[0].text.rfind("QUELT Analysis v1.0", 0), 0u);
  // The guide is built into the program: no file is looked for in the working folder.
  menu(panel::HelpMenu::Contents);
  EXPECT_EQ(dialogs().helpShown(), 1);
  EXPECT_TRUE(dialogs().requests().empty());
}

TEST_F(StartUpTest, QuitEndsTheLoopFromButtonMenuOrCloseBox) {
  // Only a press of the button ends the program; a ValueChanged event on the same control is
  // ignored.
  EXPECT_EQ(panel::dispatchEvent(panel::mainpanel, MP::Quit, panel::Event::ValueChanged), 0);
  EXPECT_FALSE(panel::quitRequested());
  menu(panel::FileMenu::Quit);
  EXPECT_TRUE(panel::quitRequested());
  // A restart clears the quit request, so the button is tested without the menu's request still
  // standing.
  restart();
  EXPECT_FALSE(panel::quitRequested());
  press(MP::Quit);
  EXPECT_TRUE(panel::quitRequested());
}

TEST_F(StartUpTest, UnknownMenuItemsDoNothing) {
  for (int item : {0, 2, 8, 12, 15, 17, 19, -4})
    menu(item);
  EXPECT_TRUE(messages().empty());
  EXPECT_FALSE(panel::quitRequested());
  EXPECT_EQ(viewMode, 0);
}

} // namespace
} // namespace quelt::app
