#pragma once

// The result record written out: as JSON fields of the command line's output, as results.json
// and as Results.csv.

#include "analysis/result_record.h"
#include "quant/current_calibration.h"
#include "text/json_text.h"

#include <string>

namespace quelt::app {

using analysis::ChannelRecord;
using analysis::concentrationFor;
using analysis::ConcentrationRecord;
using analysis::ResultRecord;

// ttp_a, ttp_b, found_a, found_b, ratio, found_ratio, concentration, concentration_low,
// concentration_high, extrapolated, ttp_methods_a, ttp_methods_b.
void addResultFields(text::JsonObject& object, const ResultRecord& record);
// call_a, snr_a, threshold_a, flags_a, then the same for B.
void addCallFields(text::JsonObject& object, const ResultRecord& record);
// version, sha256, settings_digest.
void addProvenanceFields(text::JsonObject& object, const ResultRecord& record);
// residuals (one per calibration point, in table order), residual_sd and range ([lowest,
// highest] calibration concentration): null unless the model is a fit of the table.
void addCalibrationStatisticsFields(text::JsonObject& object, const quant::CurrentCalibration& c);

// results.json: the whole record, the settings text included.
std::string resultsJson(const ResultRecord& record);
// Results.csv: a header line and one line per channel (A, B) with every field of the record but
// the settings text (results.json holds it; settings_digest names it).
std::string resultsCsv(const ResultRecord& record);

} // namespace quelt::app
