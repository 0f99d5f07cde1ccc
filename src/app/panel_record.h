#pragma once

#include "analysis/result_record.h"

#include <string>

namespace quelt::app {

using analysis::ChannelRecord;
using analysis::concentrationFor;
using analysis::ConcentrationRecord;
using analysis::ResultRecord;

// The record of the run the window has loaded from `file`; `loaded` tells whether its load
// succeeded. Read from the panel now: the processed data, the settings and the model.
analysis::ResultRecord recordOfPanel(const std::string& file, bool loaded);

} // namespace quelt::app
