#pragma once

// The drawings of a plate report: the plate map of one target coloured by call, and the
// standard curve of one target with its prediction band, standards and unknowns.

#include "plate/plate_summary.h"

#include <QRectF>

class QCPPainter;

namespace quelt::report {

// The wells of the target on the plate's grid (6 x 8, 8 x 12 or 16 x 24, the smallest that holds
// them): each a disc coloured by its call, labelled with its sample type, crossed out when
// excluded and ringed when an outlier; a legend below.
void drawPlateMap(QCPPainter& painter, const plate::PlateSummary& summary,
                  const std::string& target, const QRectF& area);

// TTP against quantity on a logarithmic axis: the fitted line with its 95 % prediction band of
// one well, every standard well (those left out of the fit hollow), and every other detected
// well of the target at its estimate. For a fitted curve only.
void drawStandardCurvePlot(QCPPainter& painter, const plate::PlateSummary& summary,
                           const plate::StandardCurve& curve, const QRectF& area);

} // namespace quelt::report
