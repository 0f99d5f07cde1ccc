/*
 * Pairs a fixed table of layers with one draw flag per entry; the two match by index, so they must
 * be reordered together.
 */
#include "plot/plot_layers.h"

#include "panel/main_panel.h"
#include "session/data_store.h"

namespace quelt::plot {

const std::array<Layer, kLayers>& plotLayers() {
  namespace MP = panel::MainPanel;
  static const std::array<Layer, kLayers> layers{{
      {&session::QUELTdata, MP::RawDataGraph, false},
      {&session::filteredData, MP::RawDataGraph, true},
      {&session::croppedData, MP::RawDataGraph, false},
      {&session::croppedData, MP::ProcessedDataGraph, true},
      {&session::decimData, MP::ProcessedDataGraph, false},
      {&session::diffData, MP::ProcessedDataGraph, false},
      {&session::normData, MP::ProcessedDataGraph, false},
      {&session::compData, MP::ProcessedDataGraph, false},
  }};
  return layers;
}

std::array<bool, kLayers> layersDrawn(const PlotSelection& s) {
  // With plotLeft 1, filterOverlay on and plotRight 2, layers 1, 2 and 6 are drawn; decimOverlay
  // counts only while plotRight is 0.
  return {
      s.plotLeft == 0,  s.filterOverlay,  s.plotLeft == 1,  s.plotRight == 0 && s.decimOverlay,
      s.plotRight == 0, s.plotRight == 1, s.plotRight == 2, s.plotRight == 3,
  };
}

} // namespace quelt::plot
