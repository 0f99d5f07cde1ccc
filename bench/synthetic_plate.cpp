/*
 * Builds a plate table and its layout as CSV text in memory, both naming wells through one helper
 * so that the table's headings and the layout's rows match.
 */
#include "synthetic_plate.h"

#include <cmath>
#include <cstdio>

namespace quelt::bench {

namespace {

constexpr int kStandardLevels = 8;
constexpr int kReplicates = 3;

// Wells are numbered along a row first: index 25 gives row 25 / 24 = 1 and column 25 % 24 + 1 = 2,
// so "B2".
std::string wellAt(int index) {
  return std::string(1, static_cast<char>('A' + index / kPlateColumns)) +
         std::to_string(index % kPlateColumns + 1);
}

} // namespace

// Sigmoid curves rising later well by well, a reading every 15 s.
std::string plateTable(int readings) {
  std::string text = "Time (s)";
  for (int w = 0; w < kPlateWells; ++w)
    text += "," + wellAt(w);
  text += "\n";
  char number[32];
  for (int r = 0; r < readings; ++r) {
    std::snprintf(number, sizeof number, "%d", r * 15);
    text += number;
    for (int w = 0; w < kPlateWells; ++w) {
      // The reading index at mid-rise: with 120 readings, 36 for well 0 and 39.9 for well 39, then
      // 36 again from well 40.
      const double rise = 0.3 * readings + 0.1 * (w % 40);
      std::snprintf(number, sizeof number, ",%.5f", 1.0 + 4.0 / (1.0 + std::exp(rise - r)));
      text += number;
    }
    text += "\n";
  }
  return text;
}

// Standards in triplicate over eight tenfold levels, NTCs, unknowns in triplicate.
std::string plateLayout() {
  std::string text = "well,sample,type,quantity,target\n";
  for (int w = 0; w < kPlateWells; ++w) {
    // Wells 0 to 2 are level 0 (quantity 10) and 21 to 23 level 7; 24 to 29 are NTCs, so unknowns
    // start at U10.
    const int level = w / kReplicates;
    if (level < kStandardLevels)
      text += wellAt(w) + ",STD" + std::to_string(level) + ",std," +
              std::to_string(static_cast<long long>(std::pow(10.0, level + 1))) + ",\n";
    else if (w < kStandardLevels * kReplicates + 6)
      text += wellAt(w) + ",NTC,ntc,,\n";
    else
      text += wellAt(w) + ",U" + std::to_string(w / kReplicates) + ",unkn,,\n";
  }
  return text;
}

} // namespace quelt::bench
