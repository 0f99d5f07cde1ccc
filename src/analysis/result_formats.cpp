/*
 * Writes a result record out as text: a one-line JSON object with the run's messages, an indented
 * JSON object with the calibration model and settings, or a CSV table with a row for each channel.
 * The JSON writers share the public add...Fields functions, so a key changed there changes in both
 * outputs. The CSV is positional instead: its header arrays and its rows of fields are separate
 * lists that must be kept in the same order. Columns and keys for an RDML reaction or a TTP moved
 * by hand appear only when the record has them.
 */
#include "analysis/result_formats.h"

#include "text/csv_text.h"

#include "text/utf8_text.h"

#include <array>
#include <string_view>
#include <vector>

namespace quelt::analysis {

using text::csvLine;
using text::csvNumber;
using text::csvText;
using text::jsonBool;
using text::jsonNumber;
using text::JsonObject;
using text::jsonString;

namespace {

// The lower end of the estimate's interval. There is none either when there is no estimate or when
// the estimate came without an interval, and the output does not tell the two apart.
std::optional<double> low(const std::optional<ConcentrationRecord>& c) {
  if (!c || !c->interval) return std::nullopt;
  return c->interval->low;
}

std::optional<double> high(const std::optional<ConcentrationRecord>& c) {
  if (!c || !c->interval) return std::nullopt;
  return c->interval->high;
}

// False also when there is no estimate at all, so read it together with the concentration.
bool extrapolated(const ResultRecord& r) {
  return r.concentration && r.concentration->extrapolated;
}

// Keeps an absent text apart from an empty one: the first is a bare null, the second a quoted
// string.
std::string jsonText(const std::optional<std::string>& text) {
  return text ? jsonString(*text) : "null";
}

// Joins values that are JSON already, adding no quotes or escapes, so callers pass strings through
// jsonString first. The values 1 and 2 give [1, 2], and no values give [].
std::string jsonList(const std::vector<std::string>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i)
    out += (i ? ", " : "") + values[i];
  return out + "]";
}

std::string jsonNumbers(const std::vector<double>& values) {
  std::vector<std::string> texts;
  for (double value : values)
    texts.push_back(jsonNumber(value));
  return jsonList(texts);
}

// The calibration line with the points behind it, each an [x, y] pair. Points (1, 10) and (2, 20)
// build up as "[[1, 10], [2, 20]"; the outer bracket is closed only where the text is added to the
// object. Without points the list is [].
std::string modelJson(const quant::CurrentCalibration& c) {
  std::string points = "[";
  for (std::size_t i = 0; i < c.points.n; ++i)
    points +=
        (i ? ", [" : "[") + jsonNumber(c.points.x[i]) + ", " + jsonNumber(c.points.y[i]) + "]";
  JsonObject model;
  model.add("gain", jsonNumber(c.line.gain))
      .add("offset", jsonNumber(c.line.offset))
      .add("fitted", jsonBool(c.fitted()))
      .add("points", points + "]");
  addCalibrationStatisticsFields(model, c);
  model.add("r2", jsonNumber(c.statistics ? std::optional(c.statistics->rSquared) : std::nullopt));
  return model.oneLine();
}

// {"linear_intercept": ..., "differential_peak": ..., "normalised_value": ..., "relative_value":
// ...}
std::string methodsJson(const ChannelRecord& channel) {
  // The keys stand in the index order of ttpByMethod, which the loop pairs them with. If
  // kMethodCount grew without a name here, the code would still compile and write an empty key.
  constexpr std::array<std::string_view, quant::kMethodCount> kKeys{
      "linear_intercept", "differential_peak", "normalised_value", "relative_value"};
  JsonObject object;
  for (std::size_t m = 0; m < kKeys.size(); ++m)
    object.add(kKeys[m], jsonNumber(channel.ttpByMethod[m]));
  return object.oneLine();
}

// The header of the table, matched by position with the fields built in resultsCsv: a column
// added, removed or moved here needs the same change there. The array's size must follow too,
// since a size larger than the list leaves blank names at its end.
constexpr std::array<std::string_view, 30> kCsvColumns{"file",
                                                       "sha256",
                                                       "version",
                                                       "settings_digest",
                                                       "loaded",
                                                       "samples",
                                                       "search_method",
                                                       "channel",
                                                       "ttp",
                                                       "found",
                                                       "ttp_linear_intercept",
                                                       "ttp_differential_peak",
                                                       "ttp_normalised_value",
                                                       "ttp_relative_value",
                                                       "call",
                                                       "snr",
                                                       "threshold",
                                                       "flags",
                                                       "ratio",
                                                       "concentration",
                                                       "concentration_low",
                                                       "concentration_high",
                                                       "extrapolated",
                                                       "model_fitted",
                                                       "gain",
                                                       "offset",
                                                       "r2",
                                                       "residual_sd",
                                                       "range_low",
                                                       "range_high"};

// Added after the others for a reaction of an RDML file; a run file's Results.csv has none.
constexpr std::array<std::string_view, 7> kReactionColumns{
    "experiment", "run", "reaction", "well", "sample", "sample_type", "target"};

// In the order of kReactionColumns. The experiment, reaction, well and sample are the same on both
// rows; the run, sample type and target are those of the row's channel.
std::vector<std::string> reactionFields(const analysis::ReactionOrigin& o, std::size_t channel) {
  const analysis::ReactionOrigin::Channel& c = o.channels[channel];
  return {csvText(o.experiment), csvText(c.run),        csvText(o.reaction), csvText(o.well),
          csvText(o.sample),     csvText(c.sampleType), csvText(c.target)};
}

// Added last when a TTP was moved by hand in the window: the record's TTP, ratio and estimate are
// then those shown, and these what the search found.
constexpr std::array<std::string_view, 4> kMovedByHandColumns{
    "moved_by_hand", "ttp_searched", "ratio_searched", "concentration_searched"};

// The search's own TTP whether or not the channel was moved. If A was moved from 12.5 to 13 and B
// stays at 15, this gives 12.5 for A and 15 for B, so both channels can be compared with the shown
// values.
std::optional<double> searchedTtp(const ChannelRecord& channel) {
  return channel.movedByHand ? channel.searchedTtp : channel.ttp;
}

std::optional<double> searchedConcentration(const ResultRecord& r) {
  if (!r.searchedConcentration) return std::nullopt;
  return r.searchedConcentration->value;
}

// In the order of kMovedByHandColumns. The searched ratio and concentration belong to the whole
// record, so both rows repeat them.
std::vector<std::string> movedByHandFields(const ResultRecord& r, std::size_t channel) {
  return {jsonBool(r.channels[channel].movedByHand), csvNumber(searchedTtp(r.channels[channel])),
          csvNumber(r.searchedRatio), csvNumber(searchedConcentration(r))};
}

// Both channels are written even when only one was moved; the flags tell which.
void addMovedByHandFields(JsonObject& object, const ResultRecord& r) {
  object.add("moved_by_hand_a", jsonBool(r.channels[0].movedByHand))
      .add("moved_by_hand_b", jsonBool(r.channels[1].movedByHand))
      .add("ttp_a_searched", jsonNumber(searchedTtp(r.channels[0])))
      .add("ttp_b_searched", jsonNumber(searchedTtp(r.channels[1])))
      .add("ratio_searched", jsonNumber(r.searchedRatio))
      .add("concentration_searched", jsonNumber(searchedConcentration(r)));
}

// For channel B's names, where empty means that the channel is not used; null says so more plainly
// than an empty string.
std::string orEmpty(const std::string& text) {
  return text.empty() ? "null" : jsonString(text);
}

// The keys without a suffix are channel A's and those ending in _b are channel B's. The targets
// leave out a channel that has none, so the list's length is the number of channels with a target,
// and a position in it is not by itself a channel.
void addReactionFields(JsonObject& object, const analysis::ReactionOrigin& o) {
  std::vector<std::string> targets;
  for (const analysis::ReactionOrigin::Channel& c : o.channels)
    if (!c.target.empty()) targets.push_back(jsonString(c.target));
  object.add("experiment", jsonString(o.experiment))
      .add("run", jsonString(o.channels[0].run))
      .add("run_b", orEmpty(o.channels[1].run))
      .add("reaction", jsonString(o.reaction))
      .add("well", jsonString(o.well))
      .add("sample", jsonString(o.sample))
      .add("sample_type", jsonString(o.channels[0].sampleType))
      .add("sample_type_b", orEmpty(o.channels[1].sampleType))
      .add("targets", jsonList(targets));
}

} // namespace

// The figures of the search and the estimate, under the same keys in both JSON outputs. The ratio
// and the concentration belong to the two channels together and so carry no suffix.
void addResultFields(JsonObject& object, const ResultRecord& r) {
  object.add("ttp_a", jsonNumber(r.channels[0].ttp))
      .add("ttp_b", jsonNumber(r.channels[1].ttp))
      .add("found_a", jsonBool(r.channels[0].found()))
      .add("found_b", jsonBool(r.channels[1].found()))
      .add("ratio", jsonNumber(r.ratio))
      .add("found_ratio", jsonBool(r.foundRatio()))
      .add("concentration", jsonNumber(r.concentrationValue()))
      .add("concentration_low", jsonNumber(low(r.concentration)))
      .add("concentration_high", jsonNumber(high(r.concentration)))
      .add("extrapolated", jsonBool(extrapolated(r)))
      .add("ttp_methods_a", methodsJson(r.channels[0]))
      .add("ttp_methods_b", methodsJson(r.channels[1]));
}

void addCallFields(JsonObject& object, const ResultRecord& r) {
  for (std::size_t c = 0; c < r.channels.size(); ++c) {
    const ChannelRecord& channel = r.channels[c];
    // Index 0 is channel A and anything else is B, which holds for two channels only: a third
    // would repeat the _b keys.
    const std::string suffix = c == 0 ? "_a" : "_b";
    std::vector<std::string> codes;
    // A channel without flags gets an empty list, not null.
    for (quant::Flag flag : channel.flags.list())
      codes.push_back(jsonString(quant::flagCode(flag)));
    object.add("call" + suffix, jsonString(quant::callName(channel.call)))
        .add("snr" + suffix, jsonNumber(channel.snr))
        .add("threshold" + suffix, jsonNumber(channel.threshold))
        .add("flags" + suffix, jsonList(codes));
  }
}

// The file's digest may be missing and is then null, while the version and the settings digest are
// plain strings in the record.
void addProvenanceFields(JsonObject& object, const ResultRecord& r) {
  object.add("version", jsonString(r.version))
      .add("sha256", jsonText(r.sha256))
      .add("settings_digest", jsonString(r.settingsDigest));
}

void addCalibrationStatisticsFields(JsonObject& object, const quant::CurrentCalibration& c) {
  // Without statistics the same three keys are still written, as null, so a reader finds them
  // whether or not the calibration has any. With them, the range is a list of two numbers, low
  // then high.
  if (!c.statistics) {
    object.add("residuals", "null").add("residual_sd", "null").add("range", "null");
    return;
  }
  const quant::CalibrationStatistics& s = *c.statistics;
  object.add("residuals", jsonNumbers(s.residuals))
      .add("residual_sd", jsonNumber(s.residualSd))
      .add("range", jsonNumbers({s.range.low, s.range.high}));
}

// A list of objects in the order the messages were given. Each text goes through jsonString,
// because the braces and keys around it are put together by hand here. No messages give [].
std::string messagesJson(const text::Messages& messages) {
  std::string out = "[";
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (i) out += ", ";
    out += "{\"title\": " + jsonString(messages[i].title) +
           ", \"text\": " + jsonString(messages[i].text) +
           ", \"detail\": " + jsonString(messages[i].detail) + "}";
  }
  return out + "]";
}

// The short form, on one line. It leaves out the model, the settings text, the reaction's names
// and the values searched before a move by hand, which resultsJson writes, and it alone carries
// the messages. Here "ok" is what resultsJson calls "loaded".
std::string runJson(const ResultRecord& record, const text::Messages& messages) {
  JsonObject object;
  object.add("file", jsonString(record.file))
      .add("ok", jsonBool(record.loaded))
      .add("samples", std::to_string(record.samples));
  addResultFields(object, record);
  addProvenanceFields(object, record);
  addCallFields(object, record);
  object.add("messages", messagesJson(messages));
  return object.oneLine();
}

std::string resultsJson(const ResultRecord& r) {
  JsonObject object;
  object.add("file", jsonString(r.file));
  addProvenanceFields(object, r);
  object.add("loaded", jsonBool(r.loaded))
      .add("samples", std::to_string(r.samples))
      .add("search_type", std::to_string(r.searchMethod))
      .add("search_method", jsonString(r.searchMethodName));
  addResultFields(object, r);
  addCallFields(object, r);
  object.add("model", modelJson(r.calibration)).add("settings", jsonString(r.settingsText));
  // Added only when present, so the output of a plain run file with nothing moved has none of
  // these keys.
  if (r.origin) addReactionFields(object, *r.origin);
  if (r.movedByHand()) addMovedByHandFields(object, r);
  return object.indented();
}

std::string resultsCsv(const ResultRecord& r) {
  std::vector<std::string> columns(kCsvColumns.begin(), kCsvColumns.end());
  // The optional groups go after the fixed columns, the reaction's before those for a move by
  // hand. The rows below test the same two conditions in the same order; if they differed, values
  // would land under the wrong names.
  if (r.origin) columns.insert(columns.end(), kReactionColumns.begin(), kReactionColumns.end());
  if (r.movedByHand())
    columns.insert(columns.end(), kMovedByHandColumns.begin(), kMovedByHandColumns.end());
  std::string text = csvLine(columns);
  const quant::CurrentCalibration& c = r.calibration;
  // Reads one figure from the calibration's statistics, or gives no value when there are none, so
  // each cell below needs no check of its own.
  const auto statistic = [&c](auto member) -> std::optional<double> {
    if (!c.statistics) return std::nullopt;
    return member(*c.statistics);
  };
  for (std::size_t channel = 0; channel < r.channels.size(); ++channel) {
    // One entry for each name in kCsvColumns, in its order. The ratio, estimate and calibration
    // are the record's, not the channel's, and are repeated so that either row can be read alone.
    std::vector<std::string> fields{
        csvText(r.file),
        r.sha256.value_or(""),
        csvText(r.version),
        r.settingsDigest,
        jsonBool(r.loaded),
        std::to_string(r.samples),
        csvText(r.searchMethodName),
        channel == 0 ? "A" : "B",
        csvNumber(r.channels[channel].ttp),
        jsonBool(r.channels[channel].found()),
        csvNumber(r.channels[channel].ttpByMethod[0]),
        csvNumber(r.channels[channel].ttpByMethod[1]),
        csvNumber(r.channels[channel].ttpByMethod[2]),
        csvNumber(r.channels[channel].ttpByMethod[3]),
        std::string(quant::callName(r.channels[channel].call)),
        csvNumber(r.channels[channel].snr),
        csvNumber(r.channels[channel].threshold),
        csvText(quant::flagCodes(r.channels[channel].flags)),
        csvNumber(r.ratio),
        csvNumber(r.concentrationValue()),
        csvNumber(low(r.concentration)),
        csvNumber(high(r.concentration)),
        jsonBool(extrapolated(r)),
        jsonBool(c.fitted()),
        csvNumber(c.line.gain),
        csvNumber(c.line.offset),
        csvNumber(c.rSquared),
        csvNumber(statistic([](const auto& s) { return s.residualSd; })),
        csvNumber(statistic([](const auto& s) { return s.range.low; })),
        csvNumber(statistic([](const auto& s) { return s.range.high; }))};
    if (r.origin) {
      const std::vector<std::string> more = reactionFields(*r.origin, channel);
      fields.insert(fields.end(), more.begin(), more.end());
    }
    // Asks the record, not this row's channel: when only A was moved, B's row needs these cells
    // too, to stay as wide as the header.
    if (r.movedByHand()) {
      const std::vector<std::string> more = movedByHandFields(r, channel);
      fields.insert(fields.end(), more.begin(), more.end());
    }
    text += csvLine(fields);
  }
  return text;
}

} // namespace quelt::analysis
