#pragma once

#include "ui/dialogs.h"

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quelt::app {

// The call on one channel and what it rests on.
struct ChannelCall {
  std::string call = "invalid";
  std::optional<double> snr;
  std::optional<double> threshold; // the Value the TTP was searched with
  std::vector<std::string> flags;
};

// What one analysed run gave, as the command line reports it.
struct RunResult {
  std::string file;
  bool ok = false;
  int samples = 0;
  double ttpA = 0, ttpB = 0, ratio = 0, concentration = 0;
  bool foundA = false, foundB = false, foundRatio = false;
  bool written = true; // every file the run's export wrote is whole on disk
  std::array<ChannelCall, 2> calls; // A, B
  std::vector<ui::ScriptedDialogs::Message> messages;
};

struct CalibrationResult {
  std::string sequence;
  std::vector<std::pair<double, double>> table; // (concentration, ratio) of the six rows
  double gain = 0, offset = 0, r2 = 0;
  bool ok = false;
  std::vector<ui::ScriptedDialogs::Message> messages;
};

// "Title: text", and " — detail" when the message has one.
std::string messageLine(const ui::ScriptedDialogs::Message& m);

std::string runJson(const RunResult& r);
// The flags of both channels for a table: "A: weak-rise  B: rise-unfinished, saturated", or "-".
std::string flagsColumn(const std::array<ChannelCall, 2>& calls);
std::string calibrationJson(const CalibrationResult& c);

// For people: an aligned table on `out`, each run's messages on `err`. Names and messages are
// shown with their control characters escaped.
void printRunTable(const std::vector<RunResult>& results, std::ostream& out, std::ostream& err);
void printCalibration(const CalibrationResult& c, std::ostream& out, std::ostream& err);

} // namespace quelt::app
