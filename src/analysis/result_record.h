#pragma once

// The result record of one analysed run: the one source of every result the program reports.
// The command line's output, the Results.csv and results.json of an export and the PDF report are
// all written from it; nothing reads a result back from a readout's colour or a message's text.
//
//   const ResultRecord& record = analysis.record; // of analysis::analyzeFile(...)
//   if (record.channels[0].found()) use(*record.channels[0].ttp);
//
// A record is plain data: it holds no reference into anything else.

#include "quant/calibration_statistics.h"
#include "quant/current_calibration.h"
#include "quant/method_ttps.h"
#include "quant/quality_flags.h"
#include "settings/setting_values.h"

#include <array>
#include <limits>
#include <optional>
#include <string>

namespace quelt::analysis {

struct RunAnalysis;

// What the run gave on one of the searched channels, A or B.
struct ChannelRecord {
  // The TTP in minutes by the selected search method: the time of the sample its cursor goes to,
  // exactly what the readout shows after the search. Empty when the method finds nothing on this
  // channel, the channel is not present, or the run did not load.
  std::optional<double> ttp;
  bool found() const { return ttp.has_value(); }

  // The TTP by each of the four search methods on the same processed data, indexed by
  // quant::Method (see quant/method_ttps.h for the Value each runs with). The selected method's
  // entry equals `ttp`.
  std::array<std::optional<double>, quant::kMethodCount> ttpByMethod;

  // The call on the channel and what it rests on, as the search judged it.
  quant::Call call = quant::Call::Invalid;
  std::optional<double> snr;       // how far the rise stands out of the baseline noise
  std::optional<double> threshold; // the Value the TTP was searched with
  quant::FlagSet flags;

  // The window's TTP cursor was moved by hand away from what the search found: `ttp` is then
  // where the cursor stands, as the readout shows it, and this is the search's TTP (empty when
  // the search found none). Never set by an analysis of its own.
  bool movedByHand = false;
  std::optional<double> searchedTtp;
};

struct ConcentrationRecord {
  double value = 0; // e^((ratio - offset) / gain) with the model shown, as Estimate gives it
  // The 95 % prediction interval of a new single run (see quant/calibration_statistics.h).
  // Empty without a fitted model, and when the calibration cannot bound it.
  std::optional<quant::ConcentrationRange> interval;
  // With a fitted model: the estimate lies outside the calibrated range. Always false without.
  bool extrapolated = false;
};

// Where a record's readings come from when they are a reaction of an RDML file. Each channel
// reads one target, from the run that holds the target's data; channel B's fields are empty when
// no target B was asked for.
struct ReactionOrigin {
  struct Channel {
    std::string run;        // the run's id
    std::string target;     // the target's id
    std::string sampleType; // the sample's type for this target ("unkn" without one)
  };
  std::string experiment;          // the experiment's id
  std::string reaction;            // the reaction's id
  std::string well;                // its well, as the file names it
  std::string sample;              // the sample's id
  std::array<Channel, 2> channels; // A, B
};

struct ResultRecord {
  std::string file; // the run file (or RDML file) as it was named
  // The reaction the readings are, for a reaction of an RDML file; empty for a run file.
  std::optional<ReactionOrigin> origin;
  // Of the file's bytes; empty when it cannot be read (or is larger than a run file may be).
  std::optional<std::string> sha256;
  std::string version;          // the program's build version
  std::string settingsText;     // the settings file Settings > Save would write for the run
  std::string settingsDigest;   // SHA-256 of settingsText
  bool loaded = false;          // the run loaded
  int samples = 0;              // samples of the loaded run on the even grid
  int searchMethod = 0;         // SearchType: 0 linear intercept ... 3 relative value
  std::string searchMethodName; // its label, "Differential peak"
  std::array<ChannelRecord, 2> channels; // A, B
  // TTP A / TTP B, when both were found (it may then still be no finite number).
  std::optional<double> ratio;
  // When there is a ratio and its estimate is a finite number.
  std::optional<ConcentrationRecord> concentration;
  quant::CurrentCalibration calibration; // the model the estimate came from
  // With a TTP moved by hand: the ratio and the estimate of the searched TTPs, beside `ratio`
  // and `concentration`, which are those of the TTPs shown.
  std::optional<double> searchedRatio;
  std::optional<ConcentrationRecord> searchedConcentration;

  bool foundRatio() const { return ratio.has_value(); }
  bool movedByHand() const { return channels[0].movedByHand || channels[1].movedByHand; }
  std::optional<double> concentrationValue() const;
};

// What a search's outcome gives the record of its channel (all but the other methods' TTPs).
ChannelRecord channelRecord(const quant::ChannelOutcome& outcome);

// The estimate for a ratio with this calibration: with its interval when the model is fitted;
// nothing when the estimate is no finite number.
std::optional<ConcentrationRecord> concentrationFor(double ratio,
                                                    const quant::CurrentCalibration& calibration);

// The calibration the settings hold: the table's points, the model shown, and its statistics
// when the model is their fit.
quant::CurrentCalibration calibrationOf(const settings::SettingValues& values,
                                        double rSquared = std::numeric_limits<double>::quiet_NaN());

// What a record tells of its origin besides the results: the program's version, the settings
// text and its digest, and the SHA-256 of the file. Hashing a run file costs about as much as
// analysing it, so a caller none of whose outputs shows these leaves them out, and one that
// analyses many reactions of one file hashes that file once and hands the hash on.
struct Provenance {
  bool recorded = true;                // false: version, settings and hash are left empty
  bool hashKnown = false;              // true: fileHash holds the file's hash, read once already
  std::optional<std::string> fileHash; // with hashKnown (none: the file could not be read)
};

// The record of an analysis of `file`. `rSquared` is what the R² readout shows (NaN when it shows
// nothing, as after a settings file was loaded).
ResultRecord makeResultRecord(const RunAnalysis& analysis, const std::string& file,
                              double rSquared = std::numeric_limits<double>::quiet_NaN(),
                              const Provenance& provenance = {});

} // namespace quelt::analysis
