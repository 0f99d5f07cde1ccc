#pragma once

// Calibration: the model ratio = gain × ln(concentration) + offset fitted to the calibration
// table's points, and the table built from a calibration sequence (runs of known concentration,
// each analysed and searched) as Auto Cal builds it.

#include "analysis/run_analysis.h"
#include "analysis/settings.h"
#include "import/rdml_calibration.h"
#include "quant/calibration_points.h"
#include "text/message.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace quelt::analysis {

struct Calibration {
  Settings settings;  // afterwards: the table, and the model when it was fitted
  std::string source; // the sequence (or RDML) file's name, as the Cal file readout shows it
  bool ran = false;   // the sequence could be read and its runs analysed
  double rSquared = std::numeric_limits<double>::quiet_NaN(); // what the R² readout shows
  text::Messages messages;
  std::optional<RunAnalysis> last; // the last run loaded, as the window is left showing it

  quant::CalibrationRows table() const;
};

// The model button: fits the table's calibration points (at least three, not all equal in
// concentration or ratio) by least squares of the ratio against ln(concentration) and shows the
// fit; a fit that cannot be made, or whose gain is not below -0.001, leaves the model as it was
// and says why. R² is that of the coefficients shown.
void fitModel(Calibration& calibration);

// The TTP ratio a searched run gives the calibration table: 0.0 unless both TTPs were found and
// their ratio is a number the model can use.
double tableRatio(const RunAnalysis& run);

// Auto Cal with a sequence file: each listed run (at most six) analysed with the settings, its
// concentration and TTP ratio a row of the table, then the model fitted. A run that cannot be
// loaded ends the sequence.
Calibration calibrateSequence(const std::string& sequencePath, const std::string& negativePath,
                              const Settings& settings);

// The same with the standard reactions of an RDML file: each analysed, the TTP ratios of the
// standards of one quantity averaged into its row, then the model fitted. Each standard's result
// is written into it.
Calibration calibrateFromStandards(const std::string& path,
                                   const importing::rdml::Selection& selection,
                                   const std::string& targetA, const std::string& targetB,
                                   std::vector<importing::StandardResult>& standards,
                                   const Settings& settings);

// Why the calibration points cannot be fitted (all concentrations or all ratios equal), as the
// Model button says it; empty when they can.
std::string degenerateCalibrationData(const quant::CalibrationPoints& points);
// Why a fitted gain is refused: it is not below the largest gain the model holds.
std::string gainRefusedText(double gain);

} // namespace quelt::analysis
