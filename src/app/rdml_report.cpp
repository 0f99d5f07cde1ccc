/*
 * Turns RDML documents and analysis results into JSON lines or aligned tables. The JSON is joined
 * from strings, with text values passed through jsonString; the tables are collected as rows of
 * raw cells, header first, and printAligned cleans and pads them. The listings look samples up
 * through one SampleIndex built per document. Results of analysis and calibration start from the
 * JSON object that the general run or calibration report makes, and withMore adds the RDML keys to
 * it.
 */
#include "app/rdml_report.h"

#include "app/cli_report.h"
#include "import/rdml_selection.h"
#include "text/json_text.h"
#include "text/utf8_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quelt::app {

using text::jsonNumber;
using text::jsonString;
using text::printable;

namespace {

using namespace quelt::importing::rdml;

using Row = std::vector<std::string>;

// Characters of a printable() text, which is valid UTF-8: its columns on a terminal.
std::size_t columnsOf(const std::string& text) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. "5 µl" has five
  // bytes, the µ being C2 B5, but counts as four columns. Wide characters count as one too.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Columns left-aligned, two spaces apart, the first row the header. Every cell is shown as
// printable() shows text from outside.
void printAligned(std::vector<Row> rows, std::ostream& out) {
  // Two passes are needed, since no row can be padded before the widest cell of each column is
  // known. The rows are taken by value because their cells are rewritten here.
  std::vector<std::size_t> widths;
  for (Row& row : rows) {
    // Rows may differ in length; the widths grow to fit the longest.
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Made printable before measuring, as that can change a cell's length.
      row[i] = printable(row[i]);
      widths[i] = std::max(widths[i], columnsOf(row[i]));
    }
  }
  for (const Row& row : rows) {
    std::string line;
    // The last cell gets no padding, so lines do not end in spaces. Under the header "reaction", 8
    // columns wide, the cell "12" is followed by 8 - 2 + 2 = 8 spaces.
    for (std::size_t i = 0; i < row.size(); ++i)
      line +=
          row[i] + (i + 1 < row.size() ? std::string(widths[i] - columnsOf(row[i]) + 2, ' ') : "");
    out << line << '\n';
  }
}

// A number for people with that many decimals (or significant digits with 'g'); "-" for none.
std::string shown(std::optional<double> value, int precision, char style = 'f') {
  // Infinite and NaN values also become "-". Otherwise 12.3456 with precision 2 gives "12.35", and
  // 1234567 with precision 6 and 'g' gives "1.23457e+06".
  if (!value || !std::isfinite(*value)) return "-";
  char buffer[64];
  if (style == 'g')
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, *value);
  else
    std::snprintf(buffer, sizeof buffer, "%.*f", precision, *value);
  return buffer;
}

std::string jsonOptional(std::optional<double> value) {
  return value ? jsonNumber(*value) : "null";
}

std::string boolean(bool value) {
  return value ? "true" : "false";
}

// A JSON object's text with more "key": value pairs before its closing brace.
std::string withMore(std::string object, const std::string& more) {
  // The object must end in its closing brace, with nothing after it, and hold at least one key,
  // because the added text begins with a comma: {"a": 1} with , "b": 2 becomes {"a": 1, "b": 2}.
  object.pop_back();
  return object + more + "}";
}

std::string sampleType(const SampleIndex& samples, const Reaction& reaction,
                       const std::string& target) {
  const Sample* sample = samples.find(reaction.sample);
  return sample ? sample->typeFor(target) : "unkn";
}

// Empty both when the sample is not in the document and when it gives no quantity for this target.
std::optional<Quantity> quantity(const SampleIndex& samples, const Reaction& reaction,
                                 const std::string& target) {
  const Sample* sample = samples.find(reaction.sample);
  return sample ? sample->quantityFor(target) : std::nullopt;
}

std::string targetJson(const SampleIndex& samples, const Reaction& reaction,
                       const TargetData& data) {
  // One lookup serves both quantity and unit, so they are either both given or both null.
  const auto q = quantity(samples, reaction, data.target);
  return "{\"target\": " + jsonString(data.target) +
         ", \"sample_type\": " + jsonString(sampleType(samples, reaction, data.target)) +
         ", \"quantity\": " + (q ? jsonNumber(q->value) : "null") +
         ", \"unit\": " + (q ? jsonString(q->unit) : "null") +
         ", \"points\": " + std::to_string(data.points.size()) +
         ", \"cq\": " + jsonOptional(data.cq) + ", \"excluded\": " + boolean(data.excluded) +
         ", \"problem\": " + (data.problem.empty() ? "null" : jsonString(data.problem)) + "}";
}

// Each branch opens the parenthesis and the end of the loop closes it, so that the exclusion fits
// inside: "FAM (40 points, Cq 23.10); HEX (cannot be read, excluded)".
std::string targetsText(const Reaction& reaction) {
  std::string text;
  for (const TargetData& data : reaction.data)
    text += (text.empty() ? "" : "; ") + data.target +
            (data.problem.empty()
                 ? " (" + std::to_string(data.points.size()) + " points, Cq " + shown(data.cq, 2)
                 : std::string(" (cannot be read")) +
            (data.excluded ? ", excluded" : "") + ")";
  return text;
}

} // namespace

// A reaction without data still gets its line, with an empty "targets" list. A document without
// reactions prints nothing.
void printReactionsJson(const Document& document, std::ostream& out) {
  const SampleIndex samples(document);
  for (const Experiment& experiment : document.experiments)
    for (const importing::rdml::Run& run : experiment.runs)
      for (const Reaction& reaction : run.reactions) {
        std::string targets;
        for (const TargetData& data : reaction.data)
          targets += (targets.empty() ? "" : ", ") + targetJson(samples, reaction, data);
        out << "{\"experiment\": " << jsonString(experiment.id)
            << ", \"run\": " << jsonString(run.id) << ", \"reaction\": " << jsonString(reaction.id)
            << ", \"well\": " << jsonString(reaction.well)
            << ", \"sample\": " << jsonString(reaction.sample) << ", \"targets\": [" << targets
            << "]}\n";
      }
}

void printReactionsTable(const Document& document, std::ostream& out) {
  out << "RDML " << (document.version.empty() ? "(no version)" : printable(document.version))
      << "; samples: " << document.samples.size() << ", targets: " << document.targets.size()
      << '\n';
  const SampleIndex samples(document);
  for (const Experiment& experiment : document.experiments)
    for (const importing::rdml::Run& run : experiment.runs) {
      // Beside the two ids stands the name to give to --run, which runName works out from the
      // document.
      out << "\nexperiment '" << printable(experiment.id) << "', run '" << printable(run.id)
          << "' (--run " << printable(runName(document, experiment, run))
          << "): " << run.reactions.size() << " reactions\n";
      // The rows start afresh for each run, so column widths are fitted per run.
      std::vector<Row> rows{{"reaction", "well", "sample", "type", "quantity", "targets"}};
      for (const Reaction& reaction : run.reactions) {
        // The type and quantity columns describe the first target only, while the last column
        // lists them all. Without data the lookup is made with an empty target name.
        const std::string first = reaction.data.empty() ? "" : reaction.data.front().target;
        const auto q = quantity(samples, reaction, first);
        rows.push_back({reaction.id, reaction.well, reaction.sample,
                        sampleType(samples, reaction, first),
                        q ? shown(q->value, 6, 'g') + " " + q->unit : "-", targetsText(reaction)});
      }
      printAligned(rows, out);
      // The table says only that data cannot be read; the reasons follow below it.
      for (const Reaction& reaction : run.reactions)
        for (const TargetData& data : reaction.data)
          if (!data.problem.empty()) out << printable(data.problem) << '\n';
    }
}

std::string reactionJson(const ReactionResult& r) {
  return withMore(runJson(r.run), ", \"reaction\": " + jsonString(r.reaction) + ", \"well\": " +
                                      jsonString(r.well) + ", \"sample\": " + jsonString(r.sample) +
                                      ", \"sample_type\": " + jsonString(r.sampleType) +
                                      ", \"quantity\": " + jsonOptional(r.quantity));
}

// Messages go to err while the rows are being collected, so they come before the table, each
// naming its reaction.
void printReactionResults(const std::vector<ReactionResult>& results, std::ostream& out,
                          std::ostream& err) {
  std::vector<Row> rows{{"reaction", "well", "sample", "type", "quantity", "loaded", "TTP A",
                         "TTP B", "ratio", "concentration", "call A", "call B", "flags"}};
  for (const ReactionResult& r : results) {
    const RunResult& run = r.run;
    const ResultRecord& result = run.record;
    // The cells must keep the order of the header above, as printAligned matches them by position
    // alone.
    rows.push_back({r.reaction, r.well, r.sample, r.sampleType, shown(r.quantity, 6, 'g'),
                    result.loaded ? "yes" : "no", shown(result.channels[0].ttp, 2),
                    shown(result.channels[1].ttp, 2), shown(result.ratio, 3),
                    shown(result.concentrationValue(), 3, 'g'),
                    std::string(quant::callName(result.channels[0].call)),
                    std::string(quant::callName(result.channels[1].call)), flagsColumn(result)});
    for (const auto& m : run.messages)
      err << "reaction " << printable(r.reaction) << ": " << printable(messageLine(m)) << '\n';
  }
  printAligned(rows, out);
  out << "TTP in minutes (cycles with a time scale of 60000); '-' where the search found "
         "nothing.\n";
}

// The ratio is null whenever none was found, even for a standard that loaded. The results point to
// their reactions, so the document they came from must still exist.
std::string standardsCalibrationJson(const CalibrationResult& c,
                                     const std::vector<importing::StandardResult>& standards) {
  std::string list;
  for (const importing::StandardResult& s : standards)
    list += std::string(list.empty() ? "" : ", ") + "{\"reaction\": " + jsonString(s.reaction->id) +
            ", \"well\": " + jsonString(s.reaction->well) +
            ", \"sample\": " + jsonString(s.reaction->sample) +
            ", \"quantity\": " + jsonNumber(s.quantity) + ", \"ok\": " + boolean(s.loaded) +
            ", \"ratio\": " + (s.foundRatio ? jsonNumber(s.ratio) : "null") + "}";
  return withMore(calibrationJson(c), ", \"standards\": [" + list + "]");
}

void printStandards(const std::vector<importing::StandardResult>& standards, std::ostream& out) {
  std::vector<Row> rows{{"reaction", "well", "sample", "quantity", "loaded", "TTP ratio"}};
  // A ratio that was not found is passed on as an empty optional, so that shown() prints "-" and
  // not whatever number the field holds.
  for (const importing::StandardResult& s : standards)
    rows.push_back({s.reaction->id, s.reaction->well, s.reaction->sample, shown(s.quantity, 6, 'g'),
                    s.loaded ? "yes" : "no",
                    shown(s.foundRatio ? std::optional<double>(s.ratio) : std::nullopt, 4)});
  printAligned(rows, out);
}

} // namespace quelt::app
