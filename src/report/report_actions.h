#pragma once

// File > Save Report... and File > Print... of the window: the report of the run loaded now,
// the same drawing as the report command's PDF.

#include "app/report_content.h"

#include <optional>

class QPrinter;

namespace quelt::panel::qt {
class MainWindow;
}

namespace quelt::report {

using panel::qt::MainWindow;

// Puts both actions into the window's File menu, before Quit.
void addReportActions(MainWindow& window);

// What the window program adds to the window: these actions and the calibration plot's drawing.
void extendWindow(MainWindow& window);

// The report of the run loaded now; none, with a note in the status bar, without one.
std::optional<app::ReportContent> reportOfLoadedRun();

// Asks where to save the report and writes it there, whole or not at all.
void saveReport();

// Draws the report on the printer: A4 pages, laid out as in the PDF.
void printReport(const app::ReportContent& content, QPrinter& printer);

} // namespace quelt::report
