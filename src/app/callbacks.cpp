#include "app/callbacks.h"

#include "app/menu.h"
#include "import/calibration_sequence.h"
#include "import/column_format.h"
#include "import/run_loader.h"
#include "pipeline/analyze_stage.h"
#include "pipeline/crop_stage.h"
#include "pipeline/filter_stage.h"
#include "plot/data_plots.h"
#include "plot/graph_cursors.h"
#include "quant/calibration_model.h"
#include "quant/search.h"

#include <map>
#include <stdexcept>
#include <string>

namespace quelt::app {

void bindCallbacks(panel::Panel& mainPanel) {
  static const std::map<std::string, panel::ControlCallback> kByName{
      {"Init", &importing::Init},
      {"Load", &importing::Load},
      {"AutoCal", &importing::AutoCal},
      {"Filter", &pipeline::Filter},
      {"Crop", &pipeline::Crop},
      {"Analyze", &pipeline::Analyze},
      {"SearchType", &quant::SearchType},
      {"Search", &quant::Search},
      {"CalibrationTable", &quant::CalibrationTable},
      {"Model", &quant::Model},
      {"Estimate", &quant::Estimate},
      {"PlotData", &plot::PlotData},
      {"RawDataGraph", &plot::RawDataGraph},
      {"ProcessedDataGraph", &plot::ProcessedDataGraph},
      {"Quit", &Quit},
  };
  for (auto& [id, control] : mainPanel.controls()) {
    if (control.callbackName.empty()) continue;
    auto it = kByName.find(control.callbackName);
    if (it == kByName.end()) throw std::logic_error("no callback named " + control.callbackName);
    control.callback = it->second;
  }
  if (panel::MenuBarModel* bar = mainPanel.menuBar()) bar->callback = &Menu;
}

} // namespace quelt::app
