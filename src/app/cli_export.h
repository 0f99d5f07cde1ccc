#pragma once

// --export DIR of the command line: each run's stage blocks into a folder of its own in DIR.

#include "app/data_export.h"
#include "app/result_record.h"
#include "files/folder.h"

#include <string>
#include <vector>

namespace quelt::app {

// The names of the runs' export folders inside DIR, in the order of the runs, all different:
// the run file's name without its extension; a run whose name gives no usable folder name
// ("..csv", "...csv" give "." and "..") takes its whole file name instead; and a name an earlier
// run of the same call has already taken gets " (2)", " (3)", ... (never a name another run of
// the call has as its own).
std::vector<std::string> exportFolderNames(const std::vector<std::string>& runs);

// Exports the loaded run and its record into the folder `name` inside DIR, which is created when
// missing and never reached through a link. A folder that cannot be made is reported as "Could
// not create the export folder ...", each file that cannot be written as the export command
// reports it.
std::vector<ExportFailure> exportRun(const files::Folder& exportDir, const std::string& name,
                                     const ResultRecord& record);

} // namespace quelt::app
