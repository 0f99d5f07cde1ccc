#pragma once

#include "data/data_store.h"
#include "headless_program.h"
#include "ui/events.h"
#include "ui/main_panel.h"
#include "ui/toolkit.h"

#include <array>
#include <vector>

namespace quelt::plot::testing {

namespace MP = ui::MainPanel;

// The seven stage blocks with a tag each: series k of the block with tag t holds 100 t + k at
// every sample, so a plot tells which block and series it was drawn from.
struct TaggedBlock {
  data::ChannelBlock* block;
  int tag;
};
inline std::array<TaggedBlock, 7> taggedBlocks() {
  using namespace quelt::data;
  return {{{&QUELTdata, 1},
           {&filteredData, 2},
           {&croppedData, 3},
           {&decimData, 4},
           {&diffData, 5},
           {&normData, 6},
           {&compData, 7}}};
}

inline ui::GraphModel& graph(int control) {
  return ui::graph(ui::mainpanel, control);
}

// The data curves of a graph in drawing order (lines and the rectangle left out).
inline std::vector<const ui::Plot*> curves(int control) {
  std::vector<const ui::Plot*> out;
  for (const ui::Plot& p : graph(control).plots())
    if (p.kind == ui::PlotKind::Curve) out.push_back(&p);
  return out;
}

class PlotTest : public test::HeadlessProgramTest {
protected:
  void SetUp() override {
    HeadlessProgramTest::SetUp();
    data::hasData.fill(1);
    data::intTime = 2.0;
  }

  // A valid block whose time row runs from `firstMinute` in steps of `step` minutes.
  static void fill(data::ChannelBlock& block, int tag, int count, double firstMinute = 0,
                   double step = 0.5) {
    block.valid = 1;
    block.count = count;
    for (int i = 0; i < count; ++i) {
      block.at(0, i) = firstMinute + i * step;
      for (int k = 0; k < data::kSeries; ++k)
        block.at(k + 1, i) = 100.0 * tag + k;
    }
  }
  static void fillAll(int count) {
    for (auto [block, tag] : taggedBlocks())
      fill(*block, tag, count);
  }

  static void select(int plotLeft, int filterOverlay, int plotRight, int decimOverlay) {
    ui::setInt(ui::mainpanel, MP::PlotLeft, plotLeft);
    ui::setInt(ui::mainpanel, MP::FilterComparison, filterOverlay);
    ui::setInt(ui::mainpanel, MP::PlotRight, plotRight);
    ui::setInt(ui::mainpanel, MP::DecimComparison, decimOverlay);
  }

  static int redraw() { return ui::dispatchEvent(ui::mainpanel, MP::PlotLeft, ui::Event::Commit); }
};

} // namespace quelt::plot::testing
