#pragma once

// Negative subtraction: the drift that the negative control NA shows, removed from A, B and NB.

#include "data/block.h"
#include "pipeline/normalisation.h"
#include "pipeline/stage_tables.h"

namespace quelt::pipeline {

// SubtractNeg values.
namespace SubtractNeg {
inline constexpr int None = 0;
inline constexpr int Normalized = 1;
inline constexpr int Relative = 2;
inline constexpr int Proportional = 3;
} // namespace SubtractNeg

// Corrects the decimated run in place when the mode is not "None" and NA is present. Every
// right-hand side reads the run as it was before any channel changed. With factorsTyped the
// factors are the table's; otherwise they are computed and written into it.
void subtractNegative(data::Block& decimated, int mode, bool factorsTyped, const NormMarks& marks,
                      SubNegTable& table);

} // namespace quelt::pipeline
