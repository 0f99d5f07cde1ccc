#pragma once

// The analysis of one run from its readings to its result: the run on the grid, filtered,
// cropped, decimated, differentiated, normalised and made relative, each channel searched for
// its TTP by the chosen method (and by the three others beside it), its call and flags, and the
// result record. A plain value: it owns every series it holds, sized to the run.
//
//   analysis::Settings settings = analysis::freshStart();
//   const analysis::RunAnalysis a = analysis::analyzeFile("run.csv", "", settings);
//   if (a.record.channels[0].found()) use(*a.record.channels[0].ttp);
//
// Each stage is a function of its own (pipeline/filtering.h, cropping.h, processing.h, the
// search in quant/), so that the window's manual mode runs them one at a time.

#include "analysis/result_record.h"
#include "analysis/settings.h"
#include "data/block.h"
#include "data/run.h"
#include "import/rdml_selection.h"
#include "import/reaction_reading.h"
#include "import/run_reading.h"
#include "pipeline/stage_tables.h"
#include "quant/channel_outcome.h"
#include "quant/method_ttps.h"
#include "text/message.h"

#include <array>
#include <optional>
#include <string>

namespace quelt::analysis {

// How far an analysis got.
enum class Reached { Nothing, Loaded, Searched };

struct RunAnalysis {
  // The settings as the run leaves them: the automatic search's Value, and the limits the run's
  // length puts on the decimation resolution and the filter delay.
  Settings settings;
  data::Run run; // the readings; empty when they could not be read
  Reached reached = Reached::Nothing;

  data::Block loaded, filtered, cropped, decimated, differentiated, normalised, relative;
  int filterDelay = 0;
  pipeline::CropTable cropTable{};
  pipeline::NormTable normTable{};
  pipeline::SubNegTable subNegTable{};

  quant::SearchSettings search;
  quant::RunFacts facts;
  std::array<quant::ChannelOutcome, 2> outcomes; // A, B
  std::array<std::array<std::optional<double>, quant::kMethodCount>, 2> ttpByMethod{};

  text::Messages messages; // everything the analysis would have shown, in order
  ResultRecord record;

  bool isLoaded() const { return reached != Reached::Nothing; }
  quant::ProcessedBlocks processed() const {
    return {decimated, differentiated, normalised, relative};
  }
};

// The whole analysis of the run file at `path` (with its separate negative file when the column
// format expects one), as the command line's analyze gives it: automatic analysis on, every stage
// through to the search. A run that cannot be loaded is an analysis that says why.
RunAnalysis analyzeFile(const std::string& path, const std::string& negativePath,
                        const Settings& settings, const Provenance& provenance = {});

// The same for a reaction of an RDML file: channel A from targetA, B from targetB (or none).
RunAnalysis analyzeReaction(const std::string& path, const importing::rdml::ChosenReaction& chosen,
                            const std::string& targetA, const std::string& targetB,
                            const Settings& settings, const Provenance& provenance = {});

// The readings of a run file as analyzeFile reads them: none, with the message why, when the
// settings' column format has not passed its check or expects a negative file not given.
importing::RunReading readRunFile(const std::string& path, const std::string& negativePath,
                                  const Settings& settings);
// The readings of an RDML reaction as analyzeReaction reads them.
importing::ReactionReading readReactionRun(const std::string& path,
                                           const importing::rdml::ChosenReaction& chosen,
                                           const std::string& targetA, const std::string& targetB,
                                           const Settings& settings);

// The stages after the reading, for readings read already: on the grid, then every stage.
RunAnalysis analyzeRun(data::Run run, text::Messages messages, const Settings& settings,
                       const Provenance& provenance = {});

// The search settings the settings give for processed data of `samples` samples.
quant::SearchSettings searchSettingsOf(const settings::SettingValues& values, double interval,
                                       int samples);

} // namespace quelt::analysis
