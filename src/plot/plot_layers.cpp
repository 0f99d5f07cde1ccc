#include "plot/plot_layers.h"

#include "data/data_store.h"
#include "panel/main_panel.h"

namespace quelt::plot {

const std::array<Layer, kLayers>& plotLayers() {
  namespace MP = panel::MainPanel;
  static const std::array<Layer, kLayers> layers{{
      {&data::QUELTdata, MP::RawDataGraph, false},
      {&data::filteredData, MP::RawDataGraph, true},
      {&data::croppedData, MP::RawDataGraph, false},
      {&data::croppedData, MP::ProcessedDataGraph, true},
      {&data::decimData, MP::ProcessedDataGraph, false},
      {&data::diffData, MP::ProcessedDataGraph, false},
      {&data::normData, MP::ProcessedDataGraph, false},
      {&data::compData, MP::ProcessedDataGraph, false},
  }};
  return layers;
}

std::array<bool, kLayers> layersDrawn(const PlotSelection& s) {
  return {
      s.plotLeft == 0,  s.filterOverlay,  s.plotLeft == 1,  s.plotRight == 0 && s.decimOverlay,
      s.plotRight == 0, s.plotRight == 1, s.plotRight == 2, s.plotRight == 3,
  };
}

} // namespace quelt::plot
