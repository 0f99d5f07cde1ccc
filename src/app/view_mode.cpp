/*
 * Derives the View ticks and the dimming from viewMode alone, where 0 is Beginner, 1 Intermediate
 * and 2 Advanced. Changing viewMode shows nothing until this runs, and running it twice gives the
 * same panel.
 */
#include "app/view_mode.h"

#include "app/program_state.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"

#include <utility>

namespace quelt::app {

void ApplyViewMode() {
  using namespace panel;
  setMenuItemChecked(mainpanel, ViewMenu::Advanced, viewMode == 2);
  setMenuItemChecked(mainpanel, ViewMenu::Intermediate, viewMode == 1);
  setMenuItemChecked(mainpanel, ViewMenu::Beginner, viewMode == 0);

  // Each control with the view mode below which it is dimmed, in this order.
  static constexpr std::pair<int, int> kDimmedBelow[] = {
      {MainPanel::TimeData, 2},          {MainPanel::FilterOrder, 1},
      {MainPanel::DelayCompensation, 2}, {MainPanel::FilterDelay, 2},
      {MainPanel::CroppingTable, 1},     {MainPanel::NormTable, 1},
      {MainPanel::SubNegTable, 1},       {MainPanel::DecimationType, 1},
      {MainPanel::DecimationRes, 1},     {MainPanel::SubtractNeg, 1},
      {MainPanel::PeakWidth, 1},         {MainPanel::ActualGain, 2},
  };
  // Sets both states, so raising the mode also undims. In mode 1 FilterOrder is usable, as 1 < 1
  // is false, while TimeData stays dimmed, as 1 < 2 is true.
  for (auto [control, mode] : kDimmedBelow)
    setDimmed(mainpanel, control, viewMode < mode);
}

} // namespace quelt::app
