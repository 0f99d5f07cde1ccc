/*
 * Turns the program's analysis records into the library's Result values, and analyses run files
 * straight into them. Both file analyses end in resultOf, which copies the readable fields out and
 * also keeps the whole record with its messages. toJson writes from that kept record, not from the
 * copied fields.
 */
#include "api/api_values.h"

#include "analysis/result_formats.h"
#include "quant/quality_flags.h"

namespace quelt {

namespace {

Channel channelOf(const analysis::ChannelRecord& record) {
  Channel c;
  c.ttp = record.ttp;
  c.ttpByMethod = record.ttpByMethod;
  c.call = std::string(quant::callName(record.call));
  c.snr = record.snr;
  c.threshold = record.threshold;
  for (quant::Flag flag : record.flags.list())
    c.flags.emplace_back(quant::flagCode(flag));
  return c;
}

} // namespace

Result resultOf(const analysis::ResultRecord& record, const text::Messages& messages) {
  Result r;
  r.file = record.file;
  r.ok = record.loaded;
  r.samples = record.samples;
  r.searchMethod = record.searchMethodName;
  for (std::size_t c = 0; c < r.channels.size(); ++c)
    r.channels[c] = channelOf(record.channels[c]);
  r.ratio = record.ratio;
  // Without a concentration in the record, r.concentration stays as constructed; low and high are
  // filled in only when the record also has an interval.
  if (record.concentration) {
    Concentration c;
    c.value = record.concentration->value;
    if (record.concentration->interval) {
      c.low = record.concentration->interval->low;
      c.high = record.concentration->interval->high;
    }
    c.extrapolated = record.concentration->extrapolated;
    r.concentration = c;
  }
  // A record without a hash gives an empty string.
  r.sha256 = record.sha256.value_or("");
  r.settingsDigest = record.settingsDigest;
  for (const text::Message& m : messages)
    r.messages.push_back({m.title, m.text, m.detail});
  // The kept copy is const and shared between copies of the Result, so editing the public fields
  // does not change what toJson writes.
  r.record = std::make_shared<const Result::Record>(Result::Record{record, messages});
  return r;
}

Result analyzeFile(const std::string& runPath, const Settings& settings) {
  return analyzeFile(runPath, "", settings);
}

Result analyzeFile(const std::string& runPath, const std::string& negativePath,
                   const Settings& settings) {
  const analysis::RunAnalysis a =
      analysis::analyzeFile(runPath, negativePath, settings.values().checked());
  return resultOf(a.record, a.messages);
}

std::string toJson(const Result& result) {
  // A Result that holds no record gives an empty string rather than JSON.
  if (!result.record) return {};
  return analysis::runJson(result.record->record, result.record->messages);
}

} // namespace quelt
