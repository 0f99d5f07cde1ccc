#pragma once

#include "pipeline/normalisation.h"

namespace quelt::pipeline {

// SubtractNeg ring values.
namespace SubtractNeg {
inline constexpr int None = 0;
inline constexpr int Normalized = 1;
inline constexpr int Relative = 2;
inline constexpr int Proportional = 3;
} // namespace SubtractNeg

// Removes from A, B and NB the drift that the negative control NA shows, in decimData, when the
// mode is not "None" and NA is present. Every right-hand side reads decimData as it was before
// any channel changed. With factorsTyped (SubNegTable fired) the factors are read from the table;
// otherwise they are computed and written into it.
void subtractNegative(int mode, bool factorsTyped, const NormMarks& marks);

} // namespace quelt::pipeline
