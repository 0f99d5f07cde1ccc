/*
 * Turns the results of runs and of a calibration into output, either one-line JSON objects or
 * aligned text for a terminal. The JSON functions return a string and leave the printing to the
 * caller, while the table functions write to two streams, results on one and messages on the
 * other. Every number in the text tables that may be missing passes through one formatter, which
 * shows "-" for it. File names are escaped before they are measured, so the column width matches
 * what is printed.
 */
#include "app/cli_report.h"

#include "app/result_formats.h"
#include "quant/calibration_points.h"
#include "text/json_text.h"
#include "text/utf8_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>

namespace quelt::app {

using text::jsonBool;
using text::jsonNumber;
using text::JsonObject;
using text::jsonString;
using text::printable;

namespace {

// Builds a whole JSON array, so a result without messages still gives "[]". The separator goes
// before each element but the first, which leaves no trailing comma.
std::string messagesJson(const std::vector<text::Message>& messages) {
  std::string out = "[";
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (i) out += ", ";
    out += "{\"title\": " + jsonString(messages[i].title) +
           ", \"text\": " + jsonString(messages[i].text) +
           ", \"detail\": " + jsonString(messages[i].detail) + "}";
  }
  return out + "]";
}

// Selects the printf conversion: %f, %e or %g. The precision therefore means digits after the
// point for Fixed and Exponent, but significant digits for General.
enum class Style { Fixed, Exponent, General };

// A number for people, or "-" when there is none.
std::string readable(std::optional<double> value, Style style, int precision) {
  // NaN and infinity count as missing too, so a failed calculation never shows as "nan" in a
  // column.
  if (!value || !std::isfinite(*value)) return "-";
  char buffer[64];
  switch (style) {
  case Style::Fixed:
    std::snprintf(buffer, sizeof buffer, "%.*f", precision, *value);
    break;
  case Style::Exponent:
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, *value);
    break;
  case Style::General:
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, *value);
    break;
  }
  // The char array is copied into the returned string here, so nothing refers to the local buffer
  // afterwards.
  return buffer;
}

// Characters of a printable() text, which is valid UTF-8: its columns on a terminal, near enough.
std::size_t characterCount(std::string_view text) {
  // Counts every byte except UTF-8 continuation bytes, which have the form 10xxxxxx. For "µl", the
  // bytes C2 B5 6C, the middle one is skipped and the count is 2.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

} // namespace

std::string flagsColumn(const ResultRecord& record) {
  std::string out;
  for (std::size_t c = 0; c < record.channels.size(); ++c) {
    std::string codes;
    for (quant::Flag flag : record.channels[c].flags.list())
      // A channel the layout does not read says so by its call alone.
      if (flag != quant::Flag::NoChannel)
        codes += (codes.empty() ? "" : ", ") + std::string(quant::flagCode(flag));
    // A channel without flags, or with NoChannel alone, adds no "A: " or "B: " label.
    if (codes.empty()) continue;
    out += (out.empty() ? "" : "  ") + std::string(c == 0 ? "A: " : "B: ") + codes;
  }
  return out.empty() ? "-" : out;
}

std::string messageLine(const text::Message& m) {
  std::string line = m.title + ": " + m.text;
  // The escaped bytes are the em dash in UTF-8. The line is returned unescaped, so code that
  // prints it passes it through printable() first.
  if (!m.detail.empty()) line += " \xE2\x80\x94 " + m.detail;
  return line;
}

// "ok" reports only whether the run loaded. Whether its output files were written is not read
// here; the analyze command turns that into its exit status.
std::string runJson(const RunResult& r) {
  JsonObject object;
  object.add("file", jsonString(r.record.file))
      .add("ok", jsonBool(r.ok()))
      .add("samples", std::to_string(r.record.samples));
  addResultFields(object, r.record);
  addProvenanceFields(object, r.record);
  addCallFields(object, r.record);
  object.add("messages", messagesJson(r.messages));
  return object.oneLine();
}

std::string calibrationJson(const CalibrationResult& c) {
  // The table becomes an array of [concentration, ratio] pairs, such as [[10, 1.2], [100, 1.1]].
  // The outer bracket stays open in this string and is closed where the field is added.
  std::string table = "[";
  for (std::size_t i = 0; i < c.table.size(); ++i)
    table += (i ? ", [" : "[") + jsonNumber(c.table[i].first) + ", " +
             jsonNumber(c.table[i].second) + "]";
  JsonObject object;
  object.add("sequence", jsonString(c.sequence))
      .add("table", table + "]")
      .add("gain", jsonNumber(c.calibration.line.gain))
      .add("offset", jsonNumber(c.calibration.line.offset))
      .add("r2", jsonNumber(c.calibration.rSquared))
      .add("ok", jsonBool(c.ok));
  addCalibrationStatisticsFields(object, c.calibration);
  object.add("messages", messagesJson(c.messages));
  return object.oneLine();
}

// Works in two passes, because the width of the first column depends on the longest name. The
// first pass escapes and measures the names, the second prints the rows with the same strings.
void printRunTable(const std::vector<RunResult>& results, std::ostream& out, std::ostream& err) {
  std::vector<std::string> names;
  for (const RunResult& r : results)
    names.push_back(printable(r.record.file));
  // Starts at the length of the heading "file", so the heading fits even when all names are
  // shorter or there are no results.
  std::size_t width = 4;
  for (const std::string& name : names)
    width = std::max(width, characterCount(name));
  // setw applies to the next item only, but left and right stay in force. Switching to right after
  // the heading "file" aligns the remaining headings and all number columns in the rows below.
  out << std::left << std::setw(static_cast<int>(width)) << "file" << std::right << "  "
      << std::setw(6) << "loaded" << std::setw(9) << "samples" << std::setw(11) << "TTP A"
      << std::setw(11) << "TTP B" << std::setw(9) << "ratio" << std::setw(15) << "concentration"
      << std::setw(23) << "95% interval" << std::setw(10) << "call A" << std::setw(10) << "call B"
      << "  flags" << '\n';
  bool anyExtrapolated = false;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const ResultRecord& r = results[i].record;
    const ConcentrationRecord* c = r.concentration ? &*r.concentration : nullptr;
    // The star is joined to the number before setw(15) pads it, so a marked concentration stays
    // within its column.
    const bool extrapolated = c != nullptr && c->extrapolated;
    anyExtrapolated = anyExtrapolated || extrapolated;
    std::string interval = "-";
    if (c != nullptr && c->interval)
      interval = readable(c->interval->low, Style::Exponent, 3) + ".." +
                 readable(c->interval->high, Style::Exponent, 3);
    // The name is padded by hand because setw counts bytes, not characters. With a width of 10, a
    // name of 7 characters in 8 bytes gets 3 spaces, where setw would add 2. The subtraction
    // cannot go below zero, since width is at least the count of each name.
    out << names[i] << std::string(width - characterCount(names[i]), ' ') << "  " << std::setw(6)
        << (r.loaded ? "yes" : "no") << std::setw(9) << r.samples << std::setw(11)
        << readable(r.channels[0].ttp, Style::Fixed, 2) << std::setw(11)
        << readable(r.channels[1].ttp, Style::Fixed, 2) << std::setw(9)
        << readable(r.ratio, Style::Fixed, 3) << std::setw(15)
        << readable(r.concentrationValue(), Style::Exponent, 3) + (extrapolated ? "*" : "")
        << std::setw(23) << interval << std::setw(10) << quant::callName(r.channels[0].call)
        << std::setw(10) << quant::callName(r.channels[1].call) << "  " << flagsColumn(r) << '\n';
    // Messages go to the other stream with the run's name in front, so they can be matched to a
    // row when the streams are separated.
    for (const auto& m : results[i].messages)
      err << names[i] << ": " << printable(messageLine(m)) << '\n';
  }
  out << "TTP in minutes; '-' where the search found nothing.\n";
  // The footnote appears only when at least one row carries the star it explains.
  if (anyExtrapolated) out << "* outside the calibrated range (extrapolated).\n";
}

void printCalibration(const CalibrationResult& c, std::ostream& out, std::ostream& err) {
  const quant::CurrentCalibration& model = c.calibration;
  // Null when the model has no statistics; the residual column then shows "-" and the residual SD
  // line is left out.
  const quant::CalibrationStatistics* statistics = model.statistics ? &*model.statistics : nullptr;
  out << "sequence: " << printable(c.sequence) << '\n';
  out << std::setw(4) << "row" << std::setw(16) << "concentration" << std::setw(12) << "TTP ratio"
      << std::setw(11) << "residual" << '\n';
  std::size_t point = 0; // residuals come one per calibration point, in row order
  for (std::size_t i = 0; i < c.table.size(); ++i) {
    const auto [concentration, ratio] = c.table[i];
    std::optional<double> residual;
    // Rows and residuals have separate indexes, because only rows classified as Point own a
    // residual. If row 2 is not a point, row 3 takes residuals[1]. This holds only while the fit
    // picks its points by the same classification.
    if (quant::classifyRow(concentration, ratio) == quant::RowKind::Point) {
      if (statistics != nullptr && point < statistics->residuals.size())
        residual = statistics->residuals[point];
      ++point;
    }
    out << std::setw(4) << i + 1 << std::setw(16) << readable(concentration, Style::General, 4)
        << std::setw(12) << readable(ratio, Style::Fixed, 4) << std::setw(11)
        << readable(residual, Style::Fixed, 4) << '\n';
  }
  // The model line is printed even when the fit failed, marked "(not fitted)".
  out << "model: ratio = " << readable(model.line.gain, Style::General, 6) << " * ln(x) + "
      << readable(model.line.offset, Style::General, 6)
      << ",  R^2 = " << readable(model.rSquared, Style::Fixed, 6) << (c.ok ? "" : "  (not fitted)")
      << '\n';
  if (statistics != nullptr)
    out << "residual SD = " << readable(statistics->residualSd, Style::General, 4)
        << ",  calibrated range " << readable(statistics->range.low, Style::General, 4) << " .. "
        << readable(statistics->range.high, Style::General, 4) << '\n';
  for (const auto& m : c.messages)
    err << printable(messageLine(m)) << '\n';
}

} // namespace quelt::app
