#include "stage_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quelt::pipeline::test {
namespace {

// A stage without its input block shows its message only when its button or its table fired
// it; its other controls stay silent. Either way its output block stays invalid and its button
// keeps its colour.
struct GuardCase {
  const char* stage;
  int button;
  std::vector<std::pair<int, bool>> triggers; // control, shows the message
  std::string message;
  const session::ChannelBlock* output;
};

TEST_F(StageTest, EachStageGuardSpeaksOnlyForItsButtonAndTable) {
  const GuardCase cases[] = {
      {"Filter",
       MP::Filter,
       {{MP::Filter, true},
        {MP::FilterDelay, true},
        {MP::FilterFreq, false},
        {MP::FilterOrder, false},
        {MP::DelayCompensation, false}},
       "You need QUELT data first!",
       &session::filteredData},
      {"Crop",
       MP::Crop,
       {{MP::Crop, true}, {MP::CroppingTable, true}, {MP::StartTemp, false}},
       "You need filtered data first!",
       &session::croppedData},
      {"Analyze",
       MP::Analyze,
       {{MP::Analyze, true},
        {MP::NormTable, true},
        {MP::DecimationType, false},
        {MP::DecimationRes, false},
        {MP::NormTime, false},
        {MP::PosTime, false},
        {MP::SubtractNeg, false},
        {MP::SubNegTable, false}},
       "You need cropped data first!",
       &session::decimData},
  };
  // Each case finds the blocks before its stage ready: nothing loaded for Filter, a loaded run
  // for Crop, a filtered one for Analyze.
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.stage);
    if (c.button == MP::Crop) loadRun(100, 0.5, kFluorescence, [](int k, int i) { return k + i; });
    if (c.button == MP::Analyze) {
      ASSERT_EQ(press(MP::Filter), 0);
    }
    panel::setButtonColor(panel::mainpanel, c.button, 0x123456);
    for (auto [control, speaks] : c.triggers) {
      SCOPED_TRACE(control);
      clearMessages();
      EXPECT_EQ(press(control), 0);
      if (speaks) {
        ASSERT_EQ(messages().size(), 1U);
        EXPECT_EQ(messages()[0].title, "Error");
        EXPECT_EQ(messages()[0].text, c.message);
      } else {
        EXPECT_TRUE(messages().empty());
      }
      EXPECT_EQ(c.output->valid, 0);
      EXPECT_EQ(buttonColor(c.button), 0x123456);
    }
  }
}

} // namespace
} // namespace quelt::pipeline::test
