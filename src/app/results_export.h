#pragma once

// The result record beside the stage files of an export: Results.csv and results.json.

#include "app/result_record.h"

#include <string>
#include <vector>

namespace quelt::app {

struct ResultFile {
  std::string name;
  std::string text;
};

// Results.csv and results.json of the record, in that order.
std::vector<ResultFile> resultFiles(const ResultRecord& record);

} // namespace quelt::app
