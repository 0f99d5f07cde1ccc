/*
 * Turns calibration points into a straight-line model of the ratio and fills the calibration table
 * from analysed runs. Both calibrate functions switch automatic analysis on, analyse their runs
 * one after another from the same settings, and gather concentrations and ratios into rows. They
 * then take over the settings the last loaded run left, write the rows into those and call
 * fitModel. fitModel reads the points back out of the settings, so the table has to be in place
 * before it runs. Problems are added to the Calibration's messages, next to those of the runs.
 */
#include "analysis/calibration_run.h"

#include "files/reading.h"
#include "import/calibration_sequence.h"
#include "numeric/fit.h"
#include "quant/calibration_statistics.h"
#include "text/message_detail.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>

namespace quelt::analysis {

namespace {

namespace fs = std::filesystem;
using settings::Setting;

// The largest gain ModelGain holds. A fitted gain above it would be clamped on writing, which
// would show a model that is not the fit; such a fit is refused instead.
constexpr double kGainMaximum = -0.001;

template <typename Span>
bool allEqual(const Span& values) {
  // Searches for the first neighbouring pair that differs: 5, 5, 7 stops at 5, 7 and gives false.
  // An empty or one-value span has no such pair and counts as equal.
  return std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) == values.end();
}

// R² of the model shown over the points.
double rSquaredOf(const quant::CalibrationPoints& points, const quant::CalibrationLine& line) {
  std::array<double, quant::kCalibrationRows> fitted{};
  for (std::size_t i = 0; i < points.n; ++i)
    fitted[i] = quant::ratioOf(line, points.x[i]);
  const std::array<double, quant::kCalibrationRows> weights{1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
  return numeric::goodnessOfFit(points.ratios(), std::span(fitted).first(points.n),
                                std::span(weights).first(points.n), 2)
      .rSquared;
}

// Rows count from 0 and cells from 1, with the column first, so rows[0][1] goes to cell (2, 1).
// Every cell is written, so rows the caller left at zero overwrite what the table held before.
void setTable(Settings& s, const quant::CalibrationRows& rows) {
  for (int row = 1; row <= settings::kCalibrationRows; ++row)
    for (int column = 1; column <= settings::kCalibrationColumns; ++column)
      s.values.setCell(
          column, row,
          rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)]);
}

// The sequence's lines, each cut to the longest a line may be.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  // Set once the current line has a character, so a last line without a newline is kept while a
  // closing newline adds no empty line: "a\nb" gives two lines, "a\n" one.
  bool any = false;
  for (const char c : text) {
    any = true;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      any = false;
      continue;
    }
    // Characters past the limit are dropped up to the next newline, so an overlong line stays one
    // entry and does not spill into a second.
    if (line.size() < importing::kSequenceLineLength) line.push_back(c);
  }
  if (any) lines.push_back(line);
  return lines;
}

} // namespace

// Concentrations are tested first, so when both columns are constant the message names the
// concentrations.
std::string degenerateCalibrationData(const quant::CalibrationPoints& points) {
  if (allEqual(points.concentrations()))
    return "All calibration concentrations are equal: no model can be fitted. The model was "
           "not changed";
  if (allEqual(points.ratios()))
    return "All calibration ratios are equal: the TTP ratio does not change with the "
           "concentration. The model was not changed";
  return {};
}

std::string gainRefusedText(double gain) {
  std::ostringstream text;
  text.precision(4);
  text << "The fitted gain (" << gain << ") is not below -0.001: the TTP ratio must fall as the "
       << "concentration rises. The model was not changed";
  return text.str();
}

quant::CalibrationRows Calibration::table() const {
  quant::CalibrationRows rows{};
  for (int row = 1; row <= settings::kCalibrationRows; ++row)
    for (int column = 1; column <= settings::kCalibrationColumns; ++column)
      rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
          settings.values.cell(column, row);
  return rows;
}

void fitModel(Calibration& c) {
  const quant::CalibrationPoints points = quant::pointsOf(c.table());
  if (points.n < 3) {
    c.messages.push_back(text::error("At least 3 cal values are required to generate a model"));
    return;
  }
  if (const std::string reason = degenerateCalibrationData(points); !reason.empty()) {
    c.messages.push_back(text::error(reason));
    return;
  }
  const auto line = quant::leastSquaresLine(points.concentrations(), points.ratios());
  // Written as a negated <= so that a NaN gain is refused too; negative infinity would pass that
  // comparison, hence the isfinite test. A gain of -0.0005 is refused, -0.002 accepted.
  if (!line || !(line->gain <= kGainMaximum) || !std::isfinite(line->gain) ||
      !std::isfinite(line->offset)) {
    c.messages.push_back(text::error(gainRefusedText(line ? line->gain : std::nan(""))));
    return;
  }
  // Gain and offset are stored only here, after every check, so each earlier return leaves the old
  // pair intact.
  c.settings.values.setNumber(Setting::ModelGain, line->gain);
  c.settings.values.setNumber(Setting::ModelOffset, line->offset);
  c.rSquared = rSquaredOf(points, *line);
}

// A zero divisor gives infinity or NaN, which becomes 0.0 like a missing TTP; 12 over 15 gives
// 0.8.
double tableRatio(const RunAnalysis& run) {
  const auto& a = run.record.channels[0].ttp;
  const auto& b = run.record.channels[1].ttp;
  if (!a || !b) return 0.0;
  const double ratio = *a / *b;
  return std::isfinite(ratio) ? ratio : 0.0;
}

Calibration calibrateSequence(const std::string& sequencePath, const std::string& negativePath,
                              const Settings& settings) {
  Calibration c;
  c.settings = settings;
  const fs::path sequence = importing::absoluteOrAsGiven(sequencePath);
  // Only a regular file of a sequence's size is read: a folder, a pipe, a device or a file far
  // larger than any sequence counts as a file that cannot be opened.
  std::error_code error;
  std::optional<std::string> text;
  if (fs::is_regular_file(sequence, error))
    text = files::readWholeFile(sequence, importing::kMaxSequenceFileBytes);
  if (!text) {
    c.messages.push_back(text::error(
        "File error", text::unreadableFile(sequencePath, importing::kMaxSequenceFileBytes)));
    return c;
  }
  c.ran = true;
  c.settings.values.setNumber(Setting::AutoAnalysis, 1);
  c.source = sequence.filename().string();
  quant::CalibrationRows rows{};
  // Counts the loaded runs and is also the index of the next free row; lines that do not parse use
  // up no row.
  int runs = 0;
  // The settings as the last run loaded left them.
  Settings after = c.settings;
  for (const std::string& line : linesOf(*text)) {
    if (runs == quant::kCalibrationRows) break;
    const auto entry = importing::parseSequenceLine(line);
    if (!entry) continue;
    // Runs with c.settings, not `after`, so what one run changes in its settings does not reach
    // the next.
    RunAnalysis run =
        analyzeFile(importing::sequenceRunPath(sequence.parent_path(), entry->runName),
                    negativePath, c.settings);
    // Messages are copied and the loaded state noted before `run` is moved into c.last below.
    c.messages.insert(c.messages.end(), run.messages.begin(), run.messages.end());
    const bool loaded = run.isLoaded();
    if (loaded) {
      rows[static_cast<std::size_t>(runs)] = {entry->concentration, tableRatio(run)};
      after = run.settings;
    }
    c.last = std::move(run);
    // The rows gathered so far are kept and still go to the fit.
    if (!loaded) break;
    ++runs;
  }
  // Must precede setTable, since this assignment replaces the whole settings, table included.
  c.settings = std::move(after);
  setTable(c.settings, rows);
  fitModel(c);
  return c;
}

Calibration calibrateFromStandards(const std::string& path,
                                   const importing::rdml::Selection& selection,
                                   const std::string& targetA, const std::string& targetB,
                                   std::vector<importing::StandardResult>& standards,
                                   const Settings& settings) {
  Calibration c;
  c.settings = settings;
  c.ran = true;
  c.settings.values.setNumber(Setting::AutoAnalysis, 1);
  c.source = fs::path(path).filename().string();
  Settings after = c.settings;
  for (importing::StandardResult& standard : standards) {
    const auto chosen =
        std::find_if(selection.reactions.begin(), selection.reactions.end(),
                     [&standard](const auto& r) { return r.reaction == standard.reaction; });
    // Unlike in a sequence, a reaction that fails to load does not end the loop; the remaining
    // standards are still analysed.
    RunAnalysis run = analyzeReaction(path, *chosen, targetA, targetB, c.settings);
    c.messages.insert(c.messages.end(), run.messages.begin(), run.messages.end());
    standard.loaded = run.isLoaded();
    standard.ratio = tableRatio(run); // 0.0 unless the search found a usable ratio
    standard.foundRatio = standard.loaded && standard.ratio != 0.0;
    if (standard.loaded) after = run.settings;
    c.last = std::move(run);
  }
  quant::CalibrationRows rows{};
  const auto tableRows = importing::tableRowsOf(standards);
  // Bounded by both sizes, so quantities beyond the table's rows are left out and unused rows stay
  // zero.
  for (std::size_t row = 0; row < tableRows.size() && row < rows.size(); ++row)
    rows[row] = {tableRows[row].first, tableRows[row].second};
  c.settings = std::move(after);
  setTable(c.settings, rows);
  fitModel(c);
  return c;
}

} // namespace quelt::analysis
