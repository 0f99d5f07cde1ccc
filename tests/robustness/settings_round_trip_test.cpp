// Whatever a double control holds, the settings file keeps it: the largest doubles too, whose
// 16-digit form would round beyond the double range and read back as missing.

#include "settings/settings_document.h"
#include "headless_program.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quelt::test {
namespace {

namespace MP = panel::MainPanel;
using Limits = std::numeric_limits<double>;

TEST(SettingsRoundTrip, EveryDoubleReadsBackWithinItsSixteenthDigit) {
  const double largest = Limits::max();
  // The largest double is 1.7976931348623157e308. Rounded to 16 digits it becomes
  // 1.797693134862316e308, which lies beyond the double range, while 1.797693134862315e308 is the
  // nearest 16-digit value that still fits.
  for (const double v : {largest, -largest, std::nextafter(largest, 0.0), 1.797693134862315e308,
                         Limits::min(), Limits::denorm_min(), -Limits::denorm_min(), 0.0, 0.1,
                         1.0 / 3.0, -1e-300, Limits::infinity(), -Limits::infinity()}) {
    SCOPED_TRACE(v);
    settings::SettingsDocument document;
    document.putDouble("Filter", "Filter window", v);
    const auto back =
        settings::SettingsDocument::fromText(document.toText()).getDouble("Filter", "Filter window");
    ASSERT_TRUE(back.has_value()) << document.toText();
    // Zero and the infinities must come back exactly. The relative comparison divides by at least
    // 1e-300, so a stray 1e-320 read back for 0 would give an error of about 1e-20 and pass.
    if (std::isinf(v) || v == 0.0)
      EXPECT_EQ(*back, v);
    else
      EXPECT_NEAR_REL(*back, v, 1e-15);
  }
}

class LargestValueTest : public HeadlessProgramTest {};

TEST_F(LargestValueTest, ControlAtTheLargestDoubleKeepsItThroughASavedFile) {
  TempDir dir;
  panel::setDouble(panel::mainpanel, MP::FilterFreq, Limits::max());
  panel::setDouble(panel::mainpanel, MP::ModelOffset, -Limits::max());
  dialogs().answer((dir / "large.ini").string());
  menu(panel::SettingsMenu::Save);
  // Both controls move away from the saved values first, so finding the large values again after
  // the load proves that they came from the file.
  panel::setDouble(panel::mainpanel, MP::FilterFreq, 60);
  panel::setDouble(panel::mainpanel, MP::ModelOffset, 0);
  dialogs().answer((dir / "large.ini").string());
  menu(panel::SettingsMenu::Load);
  EXPECT_NEAR_REL(value(MP::FilterFreq), Limits::max(), 1e-15);
  EXPECT_NEAR_REL(value(MP::ModelOffset), -Limits::max(), 1e-15);
}

} // namespace
} // namespace quelt::test
