#include "session/calibration_model.h"

#include "analysis/calibration_run.h"

#include "numeric/fit.h"
#include "panel/colors.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/number_format.h"
#include "panel/toolkit.h"
#include "quant/calibration_points.h"
#include "quant/calibration_statistics.h"
#include "quant/current_calibration.h"
#include "session/panel_calibration.h"
#include "session/search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

namespace quelt::session {

using namespace quelt::quant;

namespace {

namespace MP = panel::MainPanel;

constexpr int kCoefficients = 2;
// The largest gain ModelGain holds. A fitted gain above it would be clamped on writing, which
// would show a model that is not the fit; such a fit is refused instead.
constexpr double kGainMaximum = -0.001;
// What ModelGain and ModelOffset show at start-up, used when a shown value is not a number.
constexpr double kDefaultGain = -0.001;
constexpr double kDefaultOffset = 0.0;

int rowColor(RowKind kind) {
  switch (kind) {
  case RowKind::Point:
    return panel::Color::Green;
  case RowKind::Empty:
    return panel::Color::Yellow;
  case RowKind::Invalid:
    break;
  }
  return panel::Color::Red;
}

double shownOr(int control, double fallback) {
  const double v = panel::getDouble(panel::mainpanel, control);
  return std::isfinite(v) ? v : fallback;
}

} // namespace

int CalibrationTable(int, int control, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  // Only an edit of the table itself breaks its link to the sequence file it came from.
  if (control == MP::CalibrationTable) panel::setString(panel::mainpanel, MP::CalFilename, "");
  for (int row = 1; row <= kCalibrationRows; ++row) {
    const double concentration = panel::cellValue(panel::mainpanel, MP::CalibrationTable, 1, row);
    const double ratio = panel::cellValue(panel::mainpanel, MP::CalibrationTable, 2, row);
    panel::setCellRangeTextBgColor(panel::mainpanel, MP::CalibrationTable,
                                   panel::CellRange::row(row, 2),
                                   rowColor(classifyRow(concentration, ratio)));
  }
  return 0;
}

int Model(int, int control, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  const CalibrationPoints points = collectCalibrationPoints();
  if (points.n < 3) {
    panel::messagePopup("Error", "At least 3 cal values are required to generate a model");
    return -1;
  }

  std::array<double, kCoefficients> coefficients{shownOr(MP::ModelGain, kDefaultGain),
                                                 shownOr(MP::ModelOffset, kDefaultOffset)};
  std::array<double, kCalibrationRows> fitted{};
  const auto fittedRatios = std::span(fitted).first(points.n);

  if (control == MP::Model) {
    if (const std::string reason = analysis::degenerateCalibrationData(points); !reason.empty()) {
      panel::messagePopup("Error", reason);
      return -1;
    }
    // The model is a straight line in ln(concentration): its least-squares fit has a closed form.
    const std::optional<CalibrationLine> line =
        leastSquaresLine(points.concentrations(), points.ratios());
    const double gain = line ? line->gain : std::nan("");
    const double offset = line ? line->offset : std::nan("");
    if (!(gain <= kGainMaximum) || !std::isfinite(gain) || !std::isfinite(offset)) {
      panel::messagePopup("Error", analysis::gainRefusedText(gain));
      return -1;
    }
    coefficients = {gain, offset};
    panel::setDouble(panel::mainpanel, MP::ModelGain, gain);
    panel::setDouble(panel::mainpanel, MP::ModelOffset, offset);
  }
  // R² always belongs to the coefficients shown, fitted or typed.
  for (std::size_t i = 0; i < points.n; ++i)
    fittedRatios[i] = ModelFunct(points.x[i], coefficients.data(), kCoefficients);

  const std::array<double, kCalibrationRows> weights{1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
  const numeric::GoodnessOfFit quality = numeric::goodnessOfFit(
      points.ratios(), fittedRatios, std::span(weights).first(points.n), kCoefficients);
  // Ratios without spread leave R² undefined: the readout shows that rather than a number.
  panel::setDouble(panel::mainpanel, MP::ModelRsq, quality.rSquared);
  return 0;
}

namespace {

// Why Estimate gives no number: the ratio is missing or is not one.
std::string missingRatioText(double ratio) {
  if (panel::isCleared(panel::mainpanel, MP::TTPratio)) return "no TTP ratio: find both TTPs first";
  if (!std::isfinite(ratio)) return "the TTP ratio is not a number";
  return "";
}

// "2.71E+3 to 3.81E+3", as the Concentration readout writes numbers; with a fitted model only.
// An estimate from TTPs in doubt says so after it; no estimate says why.
void showInterval(double ratio, double concentration, const std::string& ratioDoubt) {
  if (!std::isfinite(concentration)) {
    const std::string why = missingRatioText(ratio);
    panel::setString(panel::mainpanel, MP::ConcentrationInterval,
                     why.empty() ? std::string() : "n/a: " + why);
    return;
  }
  std::string text;
  const CurrentCalibration calibration = currentCalibration();
  if (calibration.statistics && std::isfinite(concentration)) {
    const ConcentrationEstimate estimate =
        estimateConcentration(*calibration.statistics, calibration.line, ratio);
    const panel::NumberFormat format{panel::NumberFormat::Style::Scientific, 2};
    if (estimate.interval)
      text = panel::formatNumber(estimate.interval->low, format) + " to " +
             panel::formatNumber(estimate.interval->high, format);
    else
      text = "unbounded";
    if (estimate.extrapolated) text += ", extrapolated";
  }
  if (!ratioDoubt.empty())
    text += (text.empty() ? "" : "; ") + std::string("from TTPs in doubt (") +
            ratioDoubt.substr(kDoubtPrefix.size()) + ")";
  panel::setString(panel::mainpanel, MP::ConcentrationInterval, text);
}

} // namespace

double ModelFunct(double x, const double* coefficients, int) {
  return coefficients[0] * std::log(x) + coefficients[1];
}

int Estimate(int, int, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  const double ratio = panel::getDouble(panel::mainpanel, MP::TTPratio);
  const double gain = panel::getDouble(panel::mainpanel, MP::ModelGain);
  const double offset = panel::getDouble(panel::mainpanel, MP::ModelOffset);
  // Stored as it comes out: a ratio that is not a number or an overflow reads "n/a" or "inf".
  const double concentration = concentrationOf({gain, offset}, ratio);
  const std::string doubt = panel::valueDoubt(panel::mainpanel, MP::TTPratio);
  panel::setDouble(panel::mainpanel, MP::Concentration, concentration);
  panel::setValueDoubt(panel::mainpanel, MP::Concentration, doubt);
  showInterval(ratio, concentration, doubt);
  return 0;
}

} // namespace quelt::session
