#pragma once

// The rule every stage follows for results it cannot compute: a result row is either finite
// throughout or NaN throughout.

#include <span>

namespace quelt::pipeline {

// A result that could not be computed (a zero or non-finite divisor) is shown as a gap over the
// whole row: no curve is drawn there and no search can match it. Infinities never reach a row.
void makeUnknown(std::span<double> row);
// Turns the row into a gap when any of its samples is not finite.
void keepFiniteOrUnknown(std::span<double> row);
// True when x can be divided by: finite and not zero.
bool usableDivisor(double x);

} // namespace quelt::pipeline
