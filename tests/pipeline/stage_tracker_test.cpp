/*
 * Checks how TrackProgress moves the program from stage to stage: which button colours it sets,
 * which data blocks it wipes and which controls it calls next. The fixture replaces the callbacks
 * of those controls with recorders, so no stage runs and the calls themselves can be compared. The
 * tests fill the blocks and colour the buttons with known marks, report a code and look for what
 * changed. The recorded calls sit in one global list, which has to be cleared before the step
 * under test.
 */
#include "headless_program.h"
#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"
#include "session/stage_tracker.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::pipeline {
namespace {

using namespace quelt::data;
namespace MP = panel::MainPanel;
constexpr int R = panel::Color::Red, Y = panel::Color::Yellow, G = panel::Color::Green;
constexpr int kKeep = -1;

struct Call {
  int panel, control, event;
};
// Global because the recorders are plain function pointers and cannot carry a fixture object.
std::vector<std::pair<int, Call>> calls; // (callee, call)

// The callee is fixed at compile time, since the arguments do not reveal it: a refresh call passes
// control 0 whichever control it reaches.
template <int Callee>
int record(int panel, int control, int event, void*, int, int) {
  calls.push_back({Callee, Call{panel, control, event}});
  return 0;
}

// In pipeline order, which is also the column order of Case::valid below.
std::array<ChannelBlock*, 7> stageBlocks() {
  return {&QUELTdata, &filteredData, &croppedData, &decimData, &diffData, &normData, &compData};
}

class StageTrackerTest : public test::HeadlessProgramTest {
protected:
  void SetUp() override {
    HeadlessProgramTest::SetUp();
    calls.clear();
    // Watch the follow-on calls instead of running the stages.
    auto& p = panel::panel(panel::mainpanel);
    p.control(MP::Filter).callback = &record<MP::Filter>;
    p.control(MP::Crop).callback = &record<MP::Crop>;
    p.control(MP::Analyze).callback = &record<MP::Analyze>;
    p.control(MP::Search).callback = &record<MP::Search>;
    p.control(MP::SearchType).callback = &record<MP::SearchType>;
    p.control(MP::PlotLeft).callback = &record<MP::PlotLeft>;
  }

  // Every stage block holds data, valid, with a sample count and plot handles.
  void fillBlocks() {
    // Sets a sample, the flag, the count and a handle, so a wipe that misses one of them is
    // noticed.
    for (ChannelBlock* b : stageBlocks()) {
      b->at(1, 3) = 2.5;
      b->valid = 1;
      b->count = 10;
      b->plotHandles[0] = 4;
    }
  }
  void colourButtons(int color) {
    for (int b : {MP::Load, MP::Filter, MP::Crop, MP::Analyze, MP::Search})
      panel::setButtonColor(panel::mainpanel, b, color);
  }
  // Keeps the order of the calls, so comparing the result also checks that order.
  std::vector<int> calleesOf(int event = panel::Event::Commit) const {
    std::vector<int> out;
    for (auto& [callee, call] : calls)
      if (call.event == event) out.push_back(callee);
    return out;
  }
};

// Runs each code with automatic analysis off and on. The marks are set again each time, because
// the previous code may have wiped or recoloured them.
TEST_F(StageTrackerTest, EachCodeMarksWipesAndRecolours) {
  struct Case {
    int code;
    std::array<int, 5> colours; // Load, Filter, Crop, Analyze, Search; kKeep = unchanged
    std::array<int, 7> valid;   // valid flags afterwards (1 = kept valid, 0 = wiped)
    int plotLeft;               // kKeep = unchanged
    std::vector<int> manualCalls;
    std::vector<int> autoCalls;
  };
  // The codes do not follow the pipeline: 3 completes Filter and 2 completes Crop, so 3 stands
  // before 2. The completed stage turns green, the next yellow and later ones red. Codes 1, 3 and
  // 2 keep the blocks up to their own stage and wipe the rest; 4 and 5 wipe nothing.
  const Case cases[] = {
      {0, {Y, R, R, R, R}, {0, 0, 0, 0, 0, 0, 0}, kKeep, {MP::PlotLeft}, {MP::PlotLeft}},
      {1, {G, Y, R, R, R}, {1, 0, 0, 0, 0, 0, 0}, 0, {MP::PlotLeft}, {MP::PlotLeft, MP::Filter}},
      {3, {kKeep, G, Y, R, R}, {1, 1, 0, 0, 0, 0, 0}, 0, {MP::PlotLeft}, {MP::PlotLeft, MP::Crop}},
      {2,
       {kKeep, kKeep, G, Y, R},
       {1, 1, 1, 0, 0, 0, 0},
       1,
       {MP::PlotLeft},
       {MP::PlotLeft, MP::Analyze}},
      {4,
       {kKeep, kKeep, kKeep, G, Y},
       {1, 1, 1, 1, 1, 1, 1},
       kKeep,
       {MP::SearchType},
       {MP::SearchType, MP::Search}},
      {5, {kKeep, kKeep, kKeep, kKeep, G}, {1, 1, 1, 1, 1, 1, 1}, kKeep, {}, {}},
  };
  const int buttons[] = {MP::Load, MP::Filter, MP::Crop, MP::Analyze, MP::Search};
  for (const Case& c : cases) {
    for (int automatic : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "code " << c.code << " auto " << automatic);
      fillBlocks();
      colourButtons(0x123456);
      // Starts PlotLeft at the opposite of the expected value, so a missing write shows: an
      // expected 1 starts at 0. For kKeep it starts at 1 and must stay there.
      panel::setInt(panel::mainpanel, MP::PlotLeft, 1 - (c.plotLeft == kKeep ? 0 : c.plotLeft));
      const int plotLeftBefore = panel::getInt(panel::mainpanel, MP::PlotLeft);
      panel::setInt(panel::mainpanel, MP::AutoAnalysis, automatic);
      calls.clear();

      TrackProgress(c.code);

      for (int i = 0; i < 5; ++i) {
        const int expected = c.colours[static_cast<std::size_t>(i)];
        EXPECT_EQ(buttonColor(buttons[i]), expected == kKeep ? 0x123456 : expected) << i;
      }
      auto blocks = stageBlocks();
      for (std::size_t i = 0; i < blocks.size(); ++i) {
        const bool keep = c.valid[i] == 1;
        EXPECT_EQ(blocks[i]->valid, keep ? 1 : 0) << i;
        EXPECT_EQ(blocks[i]->count, keep ? 10 : 0) << i;
        EXPECT_EQ(blocks[i]->at(1, 3), keep ? 2.5 : 0.0) << i;
        EXPECT_EQ(blocks[i]->plotHandles[0], keep ? 4 : 0) << i;
      }
      EXPECT_EQ(intValue(MP::PlotLeft), c.plotLeft == kKeep ? plotLeftBefore : c.plotLeft);
      // The refresh call comes before the follow-on stage. Automatic analysis adds that one stage
      // and nothing further, as the recorder reports no progress of its own.
      EXPECT_EQ(calleesOf(), automatic ? c.autoCalls : c.manualCalls);
      // Follow-on and refresh calls look like button presses from panel 0.
      for (auto& [callee, call] : calls) {
        EXPECT_EQ(call.panel, 0);
        const bool refresh = callee == MP::PlotLeft || callee == MP::SearchType;
        EXPECT_EQ(call.control, refresh ? 0 : callee);
      }
    }
  }
}

TEST_F(StageTrackerTest, ResetEmptiesPathsAndFileNameFields) {
  QUELTfilename = "/runs/a.csv";
  NEGfilename = "/runs/neg.csv";
  panel::setString(panel::mainpanel, MP::Filename, "a.csv");
  panel::setString(panel::mainpanel, MP::NegFilename, "neg.csv");
  TrackProgress(Stage::Reset);
  EXPECT_TRUE(QUELTfilename.empty());
  EXPECT_TRUE(NEGfilename.empty());
  EXPECT_EQ(text(MP::Filename), "");
  EXPECT_EQ(text(MP::NegFilename), "");
}

TEST_F(StageTrackerTest, CodesOutsideTheRangeChangeNothing) {
  for (int code : {6, -1, 100}) {
    fillBlocks();
    colourButtons(0x123456);
    // Automatic analysis is on so that an unwanted follow-on call would be recorded too.
    panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
    calls.clear();
    TrackProgress(code);
    EXPECT_TRUE(calls.empty());
    for (ChannelBlock* b : stageBlocks())
      EXPECT_EQ(b->valid, 1);
    EXPECT_EQ(buttonColor(MP::Load), 0x123456);
  }
}

} // namespace
} // namespace quelt::pipeline
