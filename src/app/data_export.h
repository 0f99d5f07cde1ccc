#pragma once

#include "data/channel_block.h"

#include <filesystem>
#include <string_view>

namespace quelt::app {

// File > Export Data: every stage block that holds data into a CSV file in a chosen folder.
void exportCommand();

// Writes a block that holds data (valid flag set) to "<folder>/<name>.csv": the name, the column
// titles, then all 32,000 sample rows of time and the eight series. A block without data
// touches no file. A file that cannot be written in full is reported to the user.
void ExportData(const std::filesystem::path& folder, const data::ChannelBlock& block,
                std::string_view name);

} // namespace quelt::app
