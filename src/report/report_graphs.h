#pragma once

// The graphs of a report, drawn as vector graphics onto the report's painter.

#include "analysis/result_record.h"

#include <QRectF>

class QCPPainter;

namespace quelt::report {

// The main panel's graph control (RawDataGraph, ProcessedDataGraph) as the window shows it:
// its curves, axes, legend and cursors, in the rectangle.
void drawPanelGraph(QCPPainter& painter, int control, const QRectF& area);

// The calibration of the record: ratio against concentration on a logarithmic axis, with the
// calibration points, the fitted line, its 95 % prediction band, and the run's estimate with its
// interval. For a fitted model only.
void drawCalibrationPlot(QCPPainter& painter, const analysis::ResultRecord& record,
                         const QRectF& area);

} // namespace quelt::report
