/*
 * Renders one result record as CSV and as JSON, pairing each text with its fixed file name.
 */
#include "app/results_export.h"

#include "app/result_formats.h"

namespace quelt::app {

std::vector<ResultFile> resultFiles(const ResultRecord& record) {
  return {{std::string(kResultFileNames[0]), resultsCsv(record)},
          {std::string(kResultFileNames[1]), resultsJson(record)}};
}

} // namespace quelt::app
