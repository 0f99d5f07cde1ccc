#pragma once

// The layout of a run's PDF report: A4 pages in points.
//
// Page 1: the header (run file, date, program version, SHA-256, settings digest), the results,
// and the two graphs as the window shows them. Page 2: the calibration (plot and model) and the
// settings that differ from a fresh start, continued on further pages when they are long.

#include "app/report_content.h"

class QPagedPaintDevice;

namespace quelt::report {

// Draws the report onto the writer, whose pages must be A4 at 72 units per inch.
void drawReport(QPagedPaintDevice& writer, const app::ReportContent& content);

} // namespace quelt::report
