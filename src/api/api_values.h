#pragma once

// What the library's value types hold inside: the program's own settings, record, readings and
// analysis.

#include "analysis/result_record.h"
#include "analysis/run_analysis.h"
#include "analysis/settings.h"
#include "data/run.h"
#include "text/message.h"

#include <quelt/analysis.h>

namespace quelt {

struct Settings::Values {
  analysis::Settings settings;
  // Set one by one, the settings are checked again as a whole before they are used, as the
  // command line checks them after its last --set.
  bool changed = false;
  analysis::Settings checked() const;
};

struct Result::Record {
  analysis::ResultRecord record;
  text::Messages messages;
};

struct Run::Readings {
  data::Run run;
  text::Messages messages; // what reading it said (warnings)
};

struct Analysis::Stages {
  analysis::RunAnalysis analysis;
};

// The library's result of the program's record and messages.
Result resultOf(const analysis::ResultRecord& record, const text::Messages& messages);

} // namespace quelt
