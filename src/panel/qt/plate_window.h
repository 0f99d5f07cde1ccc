#pragma once

// What the window gains for plates: File > Open Plate... (Ctrl+Shift+P) and the Plate tab beside
// the run's graphs and the calibration plot.

#include "panel/qt/plate_tab.h"

namespace quelt::panel::qt {

class MainWindow;

// Adds the tab and the action; the report writer draws Save Plate Report's PDF (none: the tab
// offers no report). Returns the tab.
PlateTab& addPlateWindow(MainWindow& window, PlateReportWriter writeReport = {});

} // namespace quelt::panel::qt
