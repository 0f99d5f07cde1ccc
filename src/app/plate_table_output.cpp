/*
 * Lays out a plate summary as text for a terminal. The tables are first built as rows of finished
 * strings, because column widths are known only once the last row exists; printRows then measures
 * and writes them. Small formatters turn missing values into "-", so no cell of a missing figure
 * is left blank. printPlate sets the order of the sections, and the legend it prints explains the
 * marks the formatters use.
 */
#include "app/plate_table_output.h"

#include "plate/plate_output.h"
#include "plate/plate_qc.h"
#include "text/message_detail.h"
#include "text/utf8_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace quelt::app {

namespace {

using Row = std::vector<std::string>;

// Counts UTF-8 code points by passing over continuation bytes, whose top two bits are 10. "R²" is
// three bytes long and counts as 2; measuring bytes would push later columns out of line.
std::size_t characterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Columns two spaces apart, each as wide as its widest field; names shown with their control
// characters escaped.
void printRows(std::vector<Row> rows, std::ostream& out) {
  std::vector<std::size_t> widths;
  for (Row& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) {
      // Escaping comes before measuring, since an escaped name can be longer than the original and
      // the width must fit what is printed.
      row[c] = text::printable(row[c]);
      // Rows may differ in length: the list of widths grows to the longest one so far and does not
      // shrink. New columns start at width 0.
      widths.resize(std::max(widths.size(), row.size()));
      widths[c] = std::max(widths[c], characterCount(row[c]));
    }
  for (const Row& row : rows) {
    std::string line;
    // A field of 3 characters in a column 8 wide gets 8 - 3 + 2 = 7 spaces. The subtraction cannot
    // wrap below zero, as the width is the column's maximum. The last field gets no padding, so
    // lines have no trailing blanks.
    for (std::size_t c = 0; c < row.size(); ++c)
      line +=
          row[c] + (c + 1 < row.size() ? std::string(widths[c] - characterCount(row[c]) + 2, ' ')
                                       : std::string());
    out << line << '\n';
  }
}

// NaN and infinity are shown like a missing value.
std::string fixed(std::optional<double> value, int decimals) {
  if (!value || !std::isfinite(*value)) return "-";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, *value);
  return buffer;
}

std::string number(std::optional<double> value) {
  return value && std::isfinite(*value) ? plate::readableNumber(*value) : "-";
}

// The bounds are formatted separately, so an interval from 2 with no finite upper end reads
// "2..-".
std::string interval(const std::optional<plate::Estimate>& estimate) {
  if (!estimate || !estimate->interval) return "-";
  return number(estimate->interval->low) + ".." + number(estimate->interval->high);
}

std::string estimateText(const std::optional<plate::Estimate>& estimate) {
  if (!estimate) return "-";
  return number(estimate->value) + (estimate->extrapolated ? "*" : "");
}

// The indices are positions in s.wells, so they must come from the same summary.
std::string namesOf(const std::vector<std::size_t>& indices, const plate::PlateSummary& s) {
  std::vector<std::string> names;
  for (std::size_t i : indices)
    names.push_back(s.wells[i].well);
  return names.empty() ? "-" : text::listOfNames(names);
}

void printWells(const plate::PlateSummary& s, std::ostream& out) {
  std::vector<Row> rows{{"well", "sample", "type", "target", "quantity", "TTP", "call", "SNR",
                         "estimate", "95% interval", "flags"}};
  // wells and figures run in parallel: entry i of one belongs to entry i of the other.
  for (std::size_t i = 0; i < s.wells.size(); ++i) {
    const plate::WellResult& w = s.wells[i];
    const plate::WellFigures& f = s.figures[i];
    // The two marks are put in front one after the other, so an excluded outlier starts with
    // "excluded, outlier" and the well's own flags follow.
    std::string flags = quant::flagCodes(w.flags);
    if (f.outlier) flags = "outlier" + (flags.empty() ? "" : ", " + flags);
    if (w.excluded) flags = "excluded" + (flags.empty() ? "" : ", " + flags);
    rows.push_back({w.well, w.sample, std::string(plate::sampleTypeCode(w.type)), w.target,
                    w.quantity ? number(w.quantity->value) : "-", fixed(w.ttp, 2),
                    std::string(quant::callName(w.call)), fixed(w.snr, 1), estimateText(f.estimate),
                    interval(f.estimate), flags.empty() ? "-" : flags});
  }
  printRows(std::move(rows), out);
}

std::string lodText(const plate::StandardCurve& curve) {
  const std::optional<double>& q = curve.lod.quantity;
  // There is no default case, so a compiler can warn when a new rule is not handled.
  switch (curve.lod.rule) {
  case plate::LodRule::Logistic:
    return number(q) + " (logistic fit)";
  case plate::LodRule::OneHit:
    return number(q) + " (one-hit fit)";
  case plate::LodRule::BelowLowestFull:
    return "below " + number(q) + ", the lowest level fully detected";
  case plate::LodRule::None:
    break;
  }
  return "-";
}

void printCurve(const plate::StandardCurve& curve, std::ostream& out) {
  const std::string unit(plate::ttpUnitName(curve.ttpUnit));
  out << "Standard curve of '" << text::printable(curve.target) << "'";
  // Without a fitted line only the reason is printed. Everything below reads the line, so this
  // return has to stay ahead of it.
  if (!curve.line) {
    out << ": not fitted ("
        << (curve.unitsDiffer ? "the standards give different units"
                              : "it needs three detected standard wells on two levels")
        << ")\n";
    return;
  }
  const plate::LineFit& line = *curve.line;
  out << ": TTP = " << fixed(line.slope, 4) << " * log10(quantity) + " << fixed(line.intercept, 3)
      << " (" << unit << ")\n";
  const std::optional<plate::Range> range = plate::calibratedRange(curve);
  // Efficiency is a fraction: 0.95 is printed as "95.0 %". When there is none the phrase is left
  // out instead of showing a dash.
  const std::optional<double> efficiency = plate::efficiencyOf(curve);
  out << "  R² " << fixed(line.rSquared, 4);
  if (efficiency) out << ", efficiency " << fixed(*efficiency * 100.0, 1) << " %";
  out << ", residual SD " << fixed(line.residualSd, 3) << " " << unit << ", "
      << text::counted(static_cast<long long>(line.n), "well") << " on "
      << text::counted(plate::fittedLevelCount(curve), "level") << ", range "
      << (range ? number(range->low) + ".." + number(range->high) : "-")
      << (curve.unit.empty() ? "" : " " + text::printable(curve.unit)) << '\n';
  out << "  LOD " << lodText(curve) << "; LOQ " << number(curve.loq) << '\n';
}

void printGroups(const plate::PlateSummary& s, std::ostream& out) {
  std::vector<Row> rows{{"sample", "target", "type", "wells", "positive", "TTP mean", "TTP SD",
                         "estimate", "95% interval", "outliers"}};
  // The "positive" column is the number of detected wells, to be read against the group's total in
  // "wells".
  for (const plate::ReplicateGroup& g : s.groups)
    rows.push_back({g.sample, g.target, std::string(plate::sampleTypeCode(g.type)),
                    std::to_string(g.wells.size()), std::to_string(g.detected.size()),
                    fixed(g.ttpMean, 2), fixed(g.ttpSd, 3), estimateText(g.estimate),
                    interval(g.estimate), namesOf(g.outliers, s)});
  printRows(std::move(rows), out);
}

} // namespace

void printPlate(const plate::PlateSummary& s, std::ostream& out) {
  printWells(s, out);
  out << "TTP in " << (s.ttpUnit == plate::TtpUnit::Cycle ? "cycles" : "minutes")
      << "; '-' where there is none; * outside the calibrated range (extrapolated).\n\n";
  for (const plate::StandardCurve& curve : s.curves)
    printCurve(curve, out);
  if (s.curves.empty()) out << "No standard curve: the plate has no standards with a quantity.\n";
  out << '\n';
  printGroups(s, out);
  out << '\n';
  // Says so when there are no findings, so an empty list is not mistaken for output cut short.
  if (s.qc.empty()) out << "QC: nothing found.\n";
  for (const plate::QcFinding& finding : s.qc)
    out << "QC " << finding.code << ": " << text::printable(finding.text) << '\n';
}

} // namespace quelt::app
