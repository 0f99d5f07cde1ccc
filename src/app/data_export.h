#pragma once

// File > Export Data of the window: every stage block that holds data into a CSV file in a chosen
// folder, and with a run loaded from a file its result record (Results.csv, results.json).

#include "app/export_files.h"
#include "data/channel_block.h"
#include "files/atomic_file.h"
#include "files/folder.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::app {

// The command: asks for a folder, asks before replacing export files already there, writes behind
// the wait panel with one message naming every file that could not be written, and ends with a
// status note naming the folder.
void exportCommand();

// Writes a block that holds data (valid flag set) to "<folder>/<name>.csv". A block without data
// touches no file. Each file is written whole or not at all (see files::AtomicFile); a file that
// cannot be written is reported to the user.
void ExportData(const std::filesystem::path& folder, const data::ChannelBlock& block,
                std::string_view name);

} // namespace quelt::app
