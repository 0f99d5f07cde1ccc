#pragma once

// The rows of the calibration table and what they mean for the model.

#include <array>
#include <cstddef>
#include <span>

namespace quelt::quant {

inline constexpr int kCalibrationRows = 6;

enum class RowKind { Point, Empty, Invalid };

// A calibration point has a finite concentration and ratio, both above 0; an empty row holds
// 0.0 twice; anything else is invalid and takes no part in the model.
RowKind classifyRow(double concentration, double ratio);

// The calibration points of the table in row order: x = concentrations, y = ratios.
struct CalibrationPoints {
  std::array<double, kCalibrationRows> x{};
  std::array<double, kCalibrationRows> y{};
  std::size_t n = 0;

  std::span<const double> concentrations() const { return std::span(x).first(n); }
  std::span<const double> ratios() const { return std::span(y).first(n); }
};

// The table's rows, (concentration, ratio) each.
using CalibrationRows = std::array<std::array<double, 2>, kCalibrationRows>;

// The calibration points among the table's rows, in row order.
CalibrationPoints pointsOf(const CalibrationRows& rows);

// Reads the calibration points from CalibrationTable on the main panel.
CalibrationPoints collectCalibrationPoints();

} // namespace quelt::quant
