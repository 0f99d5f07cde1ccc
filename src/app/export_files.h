#pragma once

// The files of an export: one CSV file per stage that holds data (its name, the column titles,
// then all 32,000 sample rows of time and the eight series, zeros past the run's samples), and
// with a result record its Results.csv and results.json.

#include "analysis/result_record.h"
#include "data/block.h"
#include "files/atomic_file.h"
#include "files/folder.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::analysis {
struct RunAnalysis;
}

namespace quelt::app {

using analysis::ResultRecord;

// A stage's block by the name its export file takes ("QUELT", "Filtered", ...).
struct NamedBlock {
  const data::Block* block;
  std::string_view name;
};

// The stages of the analysis that hold data, in export order.
std::vector<NamedBlock> stagesWithData(const analysis::RunAnalysis& analysis);

// The text of a stage's export file.
std::string exportText(const data::Block& block, std::string_view name);

// The names of every file an export may write into its folder: the stage files, then
// Results.csv and results.json.
std::vector<std::string> exportFileNames();

// A file of an export: its name, and how it is written into the folder.
struct ExportFile {
  std::string name;
  std::function<files::WriteResult(const files::Folder&)> write;
};

// The blocks' files, then the record's.
std::vector<ExportFile> exportFiles(const std::vector<NamedBlock>& blocks,
                                    const analysis::ResultRecord* record);

// An export file that could not be written, and why.
struct ExportFailure {
  std::filesystem::path file;
  std::string reason;
};

// Writes every file; the ones that could not be written.
std::vector<ExportFailure> writeFiles(const files::Folder& folder,
                                      const std::vector<ExportFile>& files);

// "QUELT.csv and Relative.csv in /out: Permission denied", the files that failed for one reason
// together.
std::string failureDetail(const std::filesystem::path& folder,
                          const std::vector<ExportFailure>& failures);

} // namespace quelt::app
