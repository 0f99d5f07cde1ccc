// Values at the largest magnitude a run may hold go through every stage under the settings that
// amplify most — the sharpest and the slowest filters of every order, averaging a thousand
// samples, differentiating at a 1 ms step — and no block ever holds an infinity; the stages up
// to the derivative hold no NaN either.

#include "headless_program.h"
#include "import/resampling.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::test {
namespace {

namespace MP = panel::MainPanel;

// One line per millisecond: channel A alternates between the two largest values, channel B
// jumps from the lowest to the highest and back, the temperature stays above the start.
std::string extremeRun() {
  const std::string largest = "1e250";
  std::string text;
  for (int i = 0; i < 20000; ++i) {
    const std::string a = (i % 2 ? "-" : "") + largest;
    const std::string b = (i / 2000 % 2 ? "" : "-") + largest;
    text += std::to_string(i) + "," + a + "," + b + ",50\n";
  }
  return text;
}

bool holds(const session::ChannelBlock& block, bool (*bad)(double)) {
  for (int k = 0; k < data::kSeries; ++k)
    for (int i = 0; i < block.count; ++i)
      if (bad(block.at(k + 1, i))) return true;
  return false;
}

bool isInfinite(double v) {
  return std::isinf(v);
}
bool isNotFinite(double v) {
  return !std::isfinite(v);
}

class LargestValueStages : public HeadlessProgramTest {};

TEST_F(LargestValueStages, NoStageOverflowsWhateverTheSettings) {
  ASSERT_EQ(importing::kLargestDataValue, 1e250); // the run below is made of it
  TempDir dir;
  writeFile(dir / "extreme.csv", extremeRun());
  commit(MP::IntTime, 1);
  ASSERT_EQ(commitText(MP::Columns, "1,4|0:1,2,4,1,3,4"), 0);
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
  panel::setDouble(panel::mainpanel, MP::DecimationRes, 1); // Average: a thousand samples
  const struct {
    int order;
    double window; // seconds
  } filters[] = {{0, 60}, {1, 0.0021}, {1, 1e6}, {5, 60}, {20, 0.0021}, {20, 0.5}, {20, 1e6}};
  for (const int decimation : {0, 2}) // None (a 1 ms step for the derivative), Average
    for (const auto& f : filters) {
      SCOPED_TRACE(testing::Message() << "order " << f.order << ", window " << f.window
                                      << ", decimation type " << decimation);
      panel::setInt(panel::mainpanel, MP::DecimationType, decimation);
      panel::setInt(panel::mainpanel, MP::FilterOrder, f.order);
      panel::setDouble(panel::mainpanel, MP::FilterFreq, f.window);
      clearMessages();
      dialogs().answer((dir / "extreme.csv").string());
      ASSERT_EQ(press(MP::Load), 0);
      EXPECT_TRUE(messages().empty()) << messages().front().text;
      ASSERT_EQ(session::QUELTdata.count, 20000);
      ASSERT_GT(session::diffData.count, 0);
      for (const session::ChannelBlock* block :
           {&session::QUELTdata, &session::filteredData, &session::croppedData, &session::decimData,
            &session::diffData})
        EXPECT_FALSE(holds(*block, isNotFinite));
      // A curve whose divisor is 0 (here the average of +1e250 and -1e250) is "not a number"
      // by design, but never infinite.
      for (const session::ChannelBlock* block : {&session::normData, &session::compData})
        EXPECT_FALSE(holds(*block, isInfinite));
    }
}

} // namespace
} // namespace quelt::test
