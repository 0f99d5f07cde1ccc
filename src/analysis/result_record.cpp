/*
 * Turns a RunAnalysis, whether it reached the search or stopped early, into the plain record that
 * outputs are written from. makeResultRecord fills in provenance first, then the channels, then
 * the calibration read from the settings table, and last the ratio and estimate worked out from
 * the TTPs it has just stored. A result that does not exist stays an empty optional, so a reader
 * tests for presence.
 */
#include "analysis/result_record.h"

#include "analysis/provenance.h"
#include "analysis/run_analysis.h"
#include "import/run_file_reader.h"

#include <cmath>

namespace quelt::analysis {

ChannelRecord channelRecord(const quant::ChannelOutcome& outcome) {
  ChannelRecord c;
  c.ttp = quant::foundTtp(outcome);
  c.call = outcome.call;
  // A ratio that is infinite or NaN is left out, so a stored snr is a finite number.
  if (std::isfinite(outcome.snr)) c.snr = outcome.snr;
  c.threshold = outcome.threshold;
  c.flags = outcome.flags;
  return c;
}

std::optional<ConcentrationRecord> concentrationFor(double ratio,
                                                    const quant::CurrentCalibration& calibration) {
  ConcentrationRecord c;
  // Only statistics can give an interval; without them the line alone gives the value, and the
  // other two fields keep their defaults.
  if (calibration.statistics) {
    const quant::ConcentrationEstimate estimate =
        quant::estimateConcentration(*calibration.statistics, calibration.line, ratio);
    c = {estimate.value, estimate.interval, estimate.extrapolated};
  } else {
    c.value = quant::concentrationOf(calibration.line, ratio);
  }
  if (!std::isfinite(c.value)) return std::nullopt;
  return c;
}

std::optional<double> ResultRecord::concentrationValue() const {
  std::optional<double> value;
  if (concentration) value = concentration->value;
  return value;
}

namespace {

void recordProvenance(ResultRecord& r, const Settings& settings, const Provenance& provenance) {
  // Leaving before the hash spares reading the whole file again.
  if (!provenance.recorded) return;
  // Run and RDML files are read up to the same limit; a larger one never loads.
  r.sha256 = provenance.hashKnown ? provenance.fileHash
                                  : fileSha256Hex(r.file, importing::kMaxRunFileBytes);
  r.version = buildVersion();
  r.settingsText = settingsText(settings);
  // Digests the very string stored above, so the text must be set first.
  r.settingsDigest = sha256Hex(r.settingsText);
}

} // namespace

ResultRecord makeResultRecord(const RunAnalysis& a, const std::string& file, double rSquared,
                              const Provenance& provenance) {
  using settings::Setting;
  const settings::SettingValues& v = a.settings.values;
  ResultRecord r;
  r.file = file;
  recordProvenance(r, a.settings, provenance);
  r.loaded = a.isLoaded();
  r.samples = a.loaded.count();
  r.searchMethod = v.integer(Setting::SearchType);
  // With no item selected the name stays empty, though searchMethod still holds the number.
  if (const int item = v.selected(Setting::SearchType); item >= 0)
    r.searchMethodName = v.items(Setting::SearchType)[static_cast<std::size_t>(item)].label;
  if (a.reached == Reached::Searched) {
    for (std::size_t c = 0; c < r.channels.size(); ++c) {
      r.channels[c] = channelRecord(a.outcomes[c]);
      // Must follow the line above, which replaces the whole channel record, this array included.
      r.channels[c].ttpByMethod = a.ttpByMethod[c];
    }
  }
  r.calibration = calibrationOf(v, rSquared);
  // TTPs of 12 and 8 minutes give a ratio of 1.5. The calibration has to be in the record by now,
  // because the estimate is made with it.
  if (r.channels[0].found() && r.channels[1].found()) {
    r.ratio = *r.channels[0].ttp / *r.channels[1].ttp;
    r.concentration = concentrationFor(*r.ratio, r.calibration);
  }
  return r;
}

quant::CurrentCalibration calibrationOf(const settings::SettingValues& v, double rSquared) {
  quant::CalibrationRows rows{};
  // cell() takes the column first and counts from 1, while rows is indexed row first from 0:
  // cell(2, 1) lands in rows[0][1].
  for (int row = 1; row <= settings::kCalibrationRows; ++row)
    for (int column = 1; column <= settings::kCalibrationColumns; ++column)
      rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
          v.cell(column, row);
  return quant::calibrationOf(
      quant::pointsOf(rows),
      {v.number(settings::Setting::ModelGain), v.number(settings::Setting::ModelOffset)}, rSquared);
}

} // namespace quelt::analysis
