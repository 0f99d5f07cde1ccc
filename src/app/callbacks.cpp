/*
 * Connects the panel's controls to the functions that carry out their work. Each control carries a
 * callback name, which is looked up in a fixed table and replaced by a function pointer. This has
 * to happen before a control's callback is used.
 */
#include "app/callbacks.h"

#include "app/menu.h"
#include "import/calibration_sequence.h"
#include "plot/data_plots.h"
#include "plot/graph_cursors.h"
#include "session/analyze_stage.h"
#include "session/calibration_model.h"
#include "session/calibration_sequence.h"
#include "session/column_format.h"
#include "session/crop_stage.h"
#include "session/filter_stage.h"
#include "session/run_loader.h"
#include "session/search.h"

#include <map>
#include <stdexcept>
#include <string>

namespace quelt::app {

void bindCallbacks(panel::Panel& mainPanel) {
  // A name is matched exactly, capitals included, so a new callback needs an entry here under the
  // name the panel description uses.
  static const std::map<std::string, panel::ControlCallback> kByName{
      {"Init", &session::Init},
      {"Load", &session::Load},
      {"AutoCal", &session::AutoCal},
      {"Filter", &session::Filter},
      {"Crop", &session::Crop},
      {"Analyze", &session::Analyze},
      {"SearchType", &session::SearchType},
      {"Search", &session::Search},
      {"CalibrationTable", &session::CalibrationTable},
      {"Model", &session::Model},
      {"Estimate", &session::Estimate},
      {"PlotData", &plot::PlotData},
      {"RawDataGraph", &plot::RawDataGraph},
      {"ProcessedDataGraph", &plot::ProcessedDataGraph},
      {"Quit", &Quit},
  };
  for (auto& [id, control] : mainPanel.controls()) {
    // A control without a callback name is left as it is.
    if (control.callbackName.empty()) continue;
    auto it = kByName.find(control.callbackName);
    // The throw stops at the first unknown name, with the controls before it already bound.
    if (it == kByName.end()) throw std::logic_error("no callback named " + control.callbackName);
    control.callback = it->second;
  }
  if (panel::MenuBarModel* bar = mainPanel.menuBar()) bar->callback = &Menu;
}

} // namespace quelt::app
