#pragma once

// The plate's quality checks. Every finding is listed, never hidden; none changes a figure.
//
//   invalid-wells              wells that could not be analysed
//   negative-control-positive  ntc, nac, ntp or nrt wells that are positive
//   standard-without-quantity  standards with no quantity above 0: not on the curve
//   standard-units-differ      the standards of a target name different units: no curve
//   too-few-standards          no curve: fewer than three detected standards on two levels
//   standard-level-left-out    a level not every well of which was detected
//   standards-out-of-order     a higher level whose mean TTP is not earlier than the level below
//   efficiency-out-of-range    efficiency outside 90 to 110 % (cycle axes)
//   r2-low                     R² below 0.98
//   replicate-outlier          wells the outlier rule flags, per replicate group

#include "plate/plate_summary.h"

#include <string>
#include <vector>

namespace quelt::plate {

// The findings about the summary's wells, curves and groups (its own findings are ignored).
std::vector<QcFinding> qcFindings(const PlateSummary& summary);

// A number for a sentence: four significant digits, exponents without their plus and zeros
// ("1e8", "2.5e-3").
std::string readableNumber(double value);

} // namespace quelt::plate
