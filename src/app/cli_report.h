#pragma once

#include "analysis/result_record.h"
#include "quant/current_calibration.h"
#include "text/message.h"

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quelt::app {

using analysis::ChannelRecord;
using analysis::concentrationFor;
using analysis::ConcentrationRecord;
using analysis::ResultRecord;

// What one analysed run gave, as the command line reports it: the run's result record, and
// what the command did with it.
struct RunResult {
  ResultRecord record;
  bool written = true; // every file the run's export (and report) wrote is whole on disk
  std::vector<text::Message> messages;
  bool ok() const { return record.loaded; }
};

struct CalibrationResult {
  std::string sequence;
  std::vector<std::pair<double, double>> table; // (concentration, ratio) of the six rows
  quant::CurrentCalibration calibration;        // the model after the fit, and its statistics
  bool ok = false;                              // a model was fitted
  std::vector<text::Message> messages;
};

// "Title: text", and " — detail" when the message has one.
std::string messageLine(const text::Message& m);

std::string runJson(const RunResult& r);
// The flags of both channels for a table: "A: weak-rise  B: rise-unfinished, saturated", or "-".
std::string flagsColumn(const ResultRecord& record);
std::string calibrationJson(const CalibrationResult& c);

// For people: an aligned table on `out`, each run's messages on `err`. Names and messages are
// shown with their control characters escaped.
void printRunTable(const std::vector<RunResult>& results, std::ostream& out, std::ostream& err);
void printCalibration(const CalibrationResult& c, std::ostream& out, std::ostream& err);

} // namespace quelt::app
