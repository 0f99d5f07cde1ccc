#pragma once

// The eight plot layers of the two graphs: which block each draws, on which graph, whether it is
// an overlay, and which of them the four plot selections ask for.

#include "session/channel_block.h"

#include <array>

namespace quelt::plot {

inline constexpr int kLayers = 8;

struct Layer {
  session::ChannelBlock* block;
  int graph; // control of the graph the layer is drawn on
  bool overlay;
};

// Layers 0..7 in drawing order.
const std::array<Layer, kLayers>& plotLayers();

// The plot selections as PlotData reads them from the panel.
struct PlotSelection {
  int plotLeft = 0; // 0 "Raw", 1 "Cropped"
  bool filterOverlay = false;
  int plotRight = 0; // 0 "Decimated", 1 "Differential", 2 "Normalized", 3 "Relative"
  bool decimOverlay = false;
};

std::array<bool, kLayers> layersDrawn(const PlotSelection& selection);

} // namespace quelt::plot
