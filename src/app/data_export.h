#pragma once

#include "app/result_record.h"
#include "data/channel_block.h"
#include "files/atomic_file.h"
#include "files/folder.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::app {

// File > Export Data: every stage block that holds data into a CSV file in a chosen folder, and
// with a run loaded from a file its result record (Results.csv, results.json). It asks before
// replacing export files already there and ends with a status note naming the folder.
void exportCommand();

// An export file that could not be written, and why.
struct ExportFailure {
  std::filesystem::path file;
  std::string reason;
};

// The export command's work after its dialog: every block that holds data into the folder, and
// the record's Results.csv and results.json when there is a record, behind the wait panel, with
// one message naming every file that could not be written.
std::vector<ExportFailure> exportInto(const files::Folder& folder,
                                      const ResultRecord* record = nullptr);

// The names of every file an export may write into its folder: the stage files, then
// Results.csv and results.json.
std::vector<std::string> exportFileNames();

// Writes a block that holds data (valid flag set) to "<folder>/<name>.csv": the name, the column
// titles, then all 32,000 sample rows of time and the eight series. A block without data
// touches no file. Each file is written whole or not at all (see files::AtomicFile); a file that
// cannot be written is reported to the user.
void ExportData(const std::filesystem::path& folder, const data::ChannelBlock& block,
                std::string_view name);
// The same into a folder held open, reporting nothing: the result says why the file could not be
// written.
files::WriteResult ExportData(const files::Folder& folder, const data::ChannelBlock& block,
                              std::string_view name);

} // namespace quelt::app
