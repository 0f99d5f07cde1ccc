#pragma once

// The result record beside the stage files of an export: Results.csv and results.json.

#include "analysis/result_record.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::app {

inline constexpr std::array<std::string_view, 2> kResultFileNames{"Results.csv", "results.json"};
using analysis::ChannelRecord;
using analysis::concentrationFor;
using analysis::ConcentrationRecord;
using analysis::ResultRecord;

struct ResultFile {
  std::string name;
  std::string text;
};

// Results.csv and results.json of the record, in that order.
std::vector<ResultFile> resultFiles(const ResultRecord& record);

} // namespace quelt::app
