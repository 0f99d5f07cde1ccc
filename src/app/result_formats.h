#pragma once

// The command line writes results with the analysis' own formats, under its own names.

#include "analysis/result_formats.h"

namespace quelt::app {

using analysis::addCalibrationStatisticsFields;
using analysis::addCallFields;
using analysis::addProvenanceFields;
using analysis::addResultFields;
using analysis::ChannelRecord;
using analysis::concentrationFor;
using analysis::ConcentrationRecord;
using analysis::messagesJson;
using analysis::ResultRecord;
using analysis::resultsCsv;
using analysis::resultsJson;

} // namespace quelt::app
