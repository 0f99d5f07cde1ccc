#pragma once

// Building the calibration table from the standard reactions of an RDML file, as Auto Cal builds
// it from a sequence file: each standard is loaded, analysed and searched, and the model is fitted
// at the end. A run usually holds replicates of each standard, and the table has six rows: the
// TTP ratios of standards of equal quantity are averaged into one row per quantity (ratios the
// search did not find are left out of the mean; a quantity none of whose standards gave a ratio
// gets 0.0, an empty row, as in Auto Cal). Rows come in the order the quantities first appear.

#include "import/rdml_document.h"
#include "import/rdml_selection.h"

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quelt::importing {

// What one standard reaction gave.
struct StandardResult {
  const rdml::Reaction* reaction = nullptr;
  double quantity = 0;
  bool loaded = false;
  bool foundRatio = false;
  double ratio = 0; // the TTP ratio readout; meaningful when foundRatio
};

// The standards among the chosen reactions: sample type "std" with a quantity, both for target
// A. A problem when there are none, or more than six quantities (the table's rows).
std::variant<std::vector<StandardResult>, rdml::Problem>
standardsOf(const rdml::Document& document, const rdml::Selection& selection,
            const std::string& targetA);

// The calibration table's rows the standards give, in the order their quantities first appear:
// (quantity, the mean TTP ratio of its standards that found one, or 0.0 when none did).
std::vector<std::pair<double, double>> tableRowsOf(const std::vector<StandardResult>& standards);

// Analyses the standards, fills CalibrationTable and fits the model (Auto Cal's steps, with the
// RDML file's name in CalFilename and automatic analysis switched on). Each standard's result is
// written into it.
void calibrateFromStandards(const std::string& path, const rdml::Selection& selection,
                            const std::string& targetA, const std::string& targetB,
                            std::vector<StandardResult>& standards);

} // namespace quelt::importing
