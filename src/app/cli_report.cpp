#include "app/cli_report.h"

#include "app/json_text.h"
#include "app/utf8_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>

namespace quelt::app {

namespace {

std::string messagesJson(const std::vector<ui::ScriptedDialogs::Message>& messages) {
  std::string out = "[";
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (i) out += ", ";
    out += "{\"title\": " + jsonString(messages[i].title) +
           ", \"text\": " + jsonString(messages[i].text) +
           ", \"detail\": " + jsonString(messages[i].detail) + "}";
  }
  return out + "]";
}

std::string boolean(bool value) {
  return value ? "true" : "false";
}

std::string optionalJson(const std::optional<double>& value) {
  return value ? jsonNumber(*value) : "null";
}

std::string stringsJson(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i)
    out += (i ? ", " : "") + jsonString(texts[i]);
  return out + "]";
}

std::string callsJson(const std::array<ChannelCall, 2>& calls) {
  std::string out;
  for (std::size_t c = 0; c < calls.size(); ++c) {
    const std::string suffix = c == 0 ? "_a" : "_b";
    out += ", \"call" + suffix + "\": " + jsonString(calls[c].call);
    out += ", \"snr" + suffix + "\": " + optionalJson(calls[c].snr);
    out += ", \"threshold" + suffix + "\": " + optionalJson(calls[c].threshold);
    out += ", \"flags" + suffix + "\": " + stringsJson(calls[c].flags);
  }
  return out;
}

std::string optionalNumber(bool present, double value) {
  return present ? jsonNumber(value) : "null";
}

enum class Style { Fixed, Exponent, General };

// A number for people, or "-" when there is none.
std::string readable(bool present, double value, Style style, int precision) {
  if (!present || !std::isfinite(value)) return "-";
  char buffer[64];
  switch (style) {
  case Style::Fixed:
    std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
    break;
  case Style::Exponent:
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, value);
    break;
  case Style::General:
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    break;
  }
  return buffer;
}

// Characters of a printable() text, which is valid UTF-8: its columns on a terminal, near enough.
std::size_t characterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

} // namespace

std::string flagsColumn(const std::array<ChannelCall, 2>& calls) {
  std::string out;
  for (std::size_t c = 0; c < calls.size(); ++c) {
    std::string codes;
    for (const std::string& flag : calls[c].flags)
      // A channel the layout does not read says so by its call alone.
      if (flag != "no-channel") codes += (codes.empty() ? "" : ", ") + flag;
    if (codes.empty()) continue;
    out += (out.empty() ? "" : "  ") + std::string(c == 0 ? "A: " : "B: ") + codes;
  }
  return out.empty() ? "-" : out;
}

std::string messageLine(const ui::ScriptedDialogs::Message& m) {
  std::string line = m.title + ": " + m.text;
  if (!m.detail.empty()) line += " \xE2\x80\x94 " + m.detail;
  return line;
}

std::string runJson(const RunResult& r) {
  const bool concentrationKnown = r.foundRatio && std::isfinite(r.concentration);
  std::ostringstream out;
  out << "{\"file\": " << jsonString(r.file) << ", \"ok\": " << boolean(r.ok)
      << ", \"samples\": " << r.samples << ", \"ttp_a\": " << optionalNumber(r.foundA, r.ttpA)
      << ", \"ttp_b\": " << optionalNumber(r.foundB, r.ttpB)
      << ", \"found_a\": " << boolean(r.foundA) << ", \"found_b\": " << boolean(r.foundB)
      << ", \"ratio\": " << optionalNumber(r.foundA && r.foundB, r.ratio)
      << ", \"found_ratio\": " << boolean(r.foundRatio)
      << ", \"concentration\": " << optionalNumber(concentrationKnown, r.concentration)
      << callsJson(r.calls) << ", \"messages\": " << messagesJson(r.messages) << "}";
  return out.str();
}

std::string calibrationJson(const CalibrationResult& c) {
  std::ostringstream out;
  out << "{\"sequence\": " << jsonString(c.sequence) << ", \"table\": [";
  for (std::size_t i = 0; i < c.table.size(); ++i)
    out << (i ? ", " : "") << "[" << jsonNumber(c.table[i].first) << ", "
        << jsonNumber(c.table[i].second) << "]";
  out << "], \"gain\": " << jsonNumber(c.gain) << ", \"offset\": " << jsonNumber(c.offset)
      << ", \"r2\": " << jsonNumber(c.r2) << ", \"ok\": " << boolean(c.ok)
      << ", \"messages\": " << messagesJson(c.messages) << "}";
  return out.str();
}

void printRunTable(const std::vector<RunResult>& results, std::ostream& out, std::ostream& err) {
  std::vector<std::string> names;
  for (const RunResult& r : results)
    names.push_back(printable(r.file));
  std::size_t width = 4;
  for (const std::string& name : names)
    width = std::max(width, characterCount(name));
  out << std::left << std::setw(static_cast<int>(width)) << "file" << std::right << "  "
      << std::setw(6) << "loaded" << std::setw(9) << "samples" << std::setw(11) << "TTP A"
      << std::setw(11) << "TTP B" << std::setw(9) << "ratio" << std::setw(15) << "concentration"
      << std::setw(10) << "call A" << std::setw(10) << "call B" << "  flags" << '\n';
  for (std::size_t i = 0; i < results.size(); ++i) {
    const RunResult& r = results[i];
    const bool concentrationKnown = r.foundRatio && std::isfinite(r.concentration);
    out << names[i] << std::string(width - characterCount(names[i]), ' ') << "  " << std::setw(6)
        << (r.ok ? "yes" : "no") << std::setw(9) << r.samples << std::setw(11)
        << readable(r.foundA, r.ttpA, Style::Fixed, 2) << std::setw(11)
        << readable(r.foundB, r.ttpB, Style::Fixed, 2) << std::setw(9)
        << readable(r.foundA && r.foundB, r.ratio, Style::Fixed, 3) << std::setw(15)
        << readable(concentrationKnown, r.concentration, Style::Exponent, 3) << std::setw(10)
        << r.calls[0].call << std::setw(10) << r.calls[1].call << "  " << flagsColumn(r.calls)
        << '\n';
    for (const auto& m : r.messages)
      err << names[i] << ": " << printable(messageLine(m)) << '\n';
  }
  out << "TTP in minutes; '-' where the search found nothing.\n";
}

void printCalibration(const CalibrationResult& c, std::ostream& out, std::ostream& err) {
  out << "sequence: " << printable(c.sequence) << '\n';
  out << std::setw(4) << "row" << std::setw(16) << "concentration" << std::setw(12) << "TTP ratio"
      << '\n';
  for (std::size_t i = 0; i < c.table.size(); ++i)
    out << std::setw(4) << i + 1 << std::setw(16)
        << readable(true, c.table[i].first, Style::General, 4) << std::setw(12)
        << readable(true, c.table[i].second, Style::Fixed, 4) << '\n';
  out << "model: ratio = " << readable(true, c.gain, Style::General, 6) << " * ln(x) + "
      << readable(true, c.offset, Style::General, 6)
      << ",  R^2 = " << readable(true, c.r2, Style::Fixed, 6) << (c.ok ? "" : "  (not fitted)")
      << '\n';
  for (const auto& m : c.messages)
    err << printable(messageLine(m)) << '\n';
}

} // namespace quelt::app
