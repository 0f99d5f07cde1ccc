#pragma once

#include "headless_program.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"

#include <array>
#include <vector>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::plot::testing {

namespace MP = panel::MainPanel;

// The seven stage blocks with a tag each: series k of the block with tag t holds 100 t + k at
// every sample, so a plot tells which block and series it was drawn from.
struct TaggedBlock {
  session::ChannelBlock* block;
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

inline panel::GraphModel& graph(int control) {
  return panel::graph(panel::mainpanel, control);
}

// The data curves of a graph in drawing order (lines and the rectangle left out).
inline std::vector<const panel::Plot*> curves(int control) {
  std::vector<const panel::Plot*> out;
  for (const panel::Plot& p : graph(control).plots())
    if (p.kind == panel::PlotKind::Curve) out.push_back(&p);
  return out;
}

class PlotTest : public test::HeadlessProgramTest {
protected:
  void SetUp() override {
    HeadlessProgramTest::SetUp();
    session::hasData.fill(1);
    session::intTime = 2.0;
  }

  // A valid block whose time row runs from `firstMinute` in steps of `step` minutes.
  static void fill(session::ChannelBlock& block, int tag, int count, double firstMinute = 0,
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
    panel::setInt(panel::mainpanel, MP::PlotLeft, plotLeft);
    panel::setInt(panel::mainpanel, MP::FilterComparison, filterOverlay);
    panel::setInt(panel::mainpanel, MP::PlotRight, plotRight);
    panel::setInt(panel::mainpanel, MP::DecimComparison, decimOverlay);
  }

  static int redraw() {
    return panel::dispatchEvent(panel::mainpanel, MP::PlotLeft, panel::Event::Commit);
  }
};

} // namespace quelt::plot::testing
