#include "panel/colors.h"
#include "stage_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quelt::pipeline::test {
namespace {

TEST_F(StageTest, AutomaticAnalysisRunsEveryStageFromTheLoad) {
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
  panel::setInt(panel::mainpanel, MP::DecimationType, 2);
  panel::setInt(panel::mainpanel, MP::SubtractNeg, 2);
  set(MP::FilterOrder, 5);
  set(MP::StartTemp, 60);
  // Two hours at 0.5 s: the temperature reaches 60 °C after one minute; a sigmoid rises in A
  // and B at 40 and 50 minutes while the negatives drift.
  loadRun(14400, 0.5, kAllSeries, [](int k, int i) {
    const double minutes = i * 0.5 / 60;
    if (k >= 4) return std::min(30.0 + 30 * minutes, 65.0);
    const double drift = 1000 + 2 * minutes;
    if (k >= 2) return drift * (1 + 0.1 * k);
    return drift + 5000 / (1 + std::exp(-(minutes - 40 - 10 * k) / 3));
  });

  for (int button : {MP::Load, MP::Filter, MP::Crop, MP::Analyze})
    EXPECT_EQ(buttonColor(button), panel::Color::Green) << button;
  for (const session::ChannelBlock* b :
       {&session::QUELTdata, &session::filteredData, &session::croppedData, &session::decimData,
        &session::diffData, &session::normData, &session::compData})
    EXPECT_EQ(b->valid, 1);
  EXPECT_EQ(intValue(MP::PlotLeft), 1);
  EXPECT_EQ(session::filteredData.count, 14400 - 75);
  // A starts where its filtered temperature reaches 60 °C, about a minute in.
  const int startA = static_cast<int>(cell(MP::CroppingTable, 1, 1));
  EXPECT_GT(startA, 100);
  EXPECT_LT(startA, 140);
  EXPECT_EQ(session::croppedData.count, 14400 - 75 - (startA - 1));
  EXPECT_EQ(session::decimData.count, session::croppedData.count / 20);
  EXPECT_TRUE(messages().empty());
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(session::normData.at(c + 1, 30), 1.0, 1e-12); // Norm at 5 minutes, 10 s a sample
    EXPECT_TRUE(std::isfinite(session::compData.at(c + 1, 100)));
  }
}

} // namespace
} // namespace quelt::pipeline::test
