#include "app/results_export.h"

#include "app/result_formats.h"

namespace quelt::app {

std::vector<ResultFile> resultFiles(const ResultRecord& record) {
  return {{"Results.csv", resultsCsv(record)}, {"results.json", resultsJson(record)}};
}

} // namespace quelt::app
