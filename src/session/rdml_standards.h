#pragma once

// The standards of an RDML file calibrated on the window.

#include "import/rdml_calibration.h"

#include <string>
#include <vector>

namespace quelt::session {

// Analyses the standards, fills CalibrationTable and fits the model (Auto Cal's steps, with the
// RDML file's name in CalFilename and automatic analysis switched on). Each standard's result is
// written into it.
void calibrateFromStandards(const std::string& path, const importing::rdml::Selection& selection,
                            const std::string& targetA, const std::string& targetB,
                            std::vector<importing::StandardResult>& standards);

} // namespace quelt::session
