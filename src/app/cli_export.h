#pragma once

// --export DIR of the command line: each run's stage blocks into a folder of its own in DIR.

#include "analysis/run_analysis.h"
#include "app/export_files.h"
#include "files/folder.h"
#include "text/message.h"

#include <string>
#include <vector>

namespace quelt::app {

using analysis::ChannelRecord;
using analysis::concentrationFor;
using analysis::ConcentrationRecord;
using analysis::ResultRecord;

// The names of the runs' export folders inside DIR, in the order of the runs, all different:
// the run file's name without its extension; a run whose name gives no usable folder name
// ("..csv", "...csv" give "." and "..") takes its whole file name instead; and a name an earlier
// run of the same call has already taken gets " (2)", " (3)", ... (never a name another run of
// the call has as its own).
std::vector<std::string> exportFolderNames(const std::vector<std::string>& runs);

// The name of a reaction's export folder and report, before the names are made different:
// "<stem>_<well>" with the RDML file's name without its extension. Every byte that could not
// stand in a file name as it is becomes %XX (two capital hex digits): "/", a backslash, "%",
// control characters, bytes that are not part of a UTF-8 character, and a "." that would start the
// name. A name longer than 200 bytes is cut there (never inside a character or an escape).
std::string reactionOutputName(const std::string& rdmlFile, const std::string& well);

// Exports the analysis's stages and its record into the folder `name` inside DIR, which is
// created when missing and never reached through a link. A folder that cannot be made adds the
// message "Could not create the export folder ...", files that cannot be written the message the
// export command shows.
std::vector<ExportFailure> exportRun(const files::Folder& exportDir, const std::string& name,
                                     const analysis::RunAnalysis& analysis,
                                     text::Messages& messages);

} // namespace quelt::app
