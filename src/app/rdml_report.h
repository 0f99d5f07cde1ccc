#pragma once

// How the command line shows RDML files and what their reactions gave: the listing of the rdml
// command, and the results of analyze --rdml and calibrate --rdml, as JSON lines or tables.

#include "app/cli_report.h"
#include "import/rdml_calibration.h"
#include "import/rdml_document.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quelt::app {

// Every reaction of the document, one JSON object per line (experiment, run, reaction, well,
// sample, and per target its sample type, quantity, data points, Cq and exclusion).
void printReactionsJson(const importing::rdml::Document& document, std::ostream& out);
// The same as a table per run, for people.
void printReactionsTable(const importing::rdml::Document& document, std::ostream& out);

// What one analysed reaction gave: the facts of a run plus the reaction and its sample.
struct ReactionResult {
  RunResult run;
  std::string reaction, well, sample, sampleType;
  std::optional<double> quantity;
};

// The keys of a run's JSON line, then "reaction", "well", "sample", "sample_type", "quantity".
std::string reactionJson(const ReactionResult& r);
void printReactionResults(const std::vector<ReactionResult>& results, std::ostream& out,
                          std::ostream& err);

// The calibration's JSON object ("sequence" naming the RDML file) with "standards": per standard
// reaction its well, sample, quantity, whether it loaded, and its TTP ratio (null when not found).
std::string standardsCalibrationJson(const CalibrationResult& c,
                                     const std::vector<importing::StandardResult>& standards);
void printStandards(const std::vector<importing::StandardResult>& standards, std::ostream& out);

} // namespace quelt::app
