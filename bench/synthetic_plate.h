#pragma once

// A synthetic 384-well plate for the plate benchmarks: a plate table in seconds (a reading every
// 15 s, sigmoid curves rising later well by well) and its layout (standards in triplicate over
// eight tenfold levels, NTCs, unknowns in triplicate).

#include <string>

namespace quelt::bench {

inline constexpr int kPlateRows = 16;
inline constexpr int kPlateColumns = 24;
inline constexpr int kPlateWells = kPlateRows * kPlateColumns;

// The plate table with this many readings a well.
std::string plateTable(int readings);
// The layout of the plate table's wells.
std::string plateLayout();

} // namespace quelt::bench
