#pragma once

// The two graphs of a run's report, drawn from its analysis as the window's graphs show them
// after the search: the cropped run over the filtered one above; the curve of the search method
// below with the search window, each channel's TTP and the tangent of the linear intercept.
// Printed on white, in type sizes that read on paper.

#include "analysis/run_analysis.h"

#include <QRectF>

class QCPPainter;

namespace quelt::report {

void drawRunGraph(QCPPainter& painter, const analysis::RunAnalysis& analysis, bool upper,
                  const QRectF& area);

} // namespace quelt::report
