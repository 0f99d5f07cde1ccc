#pragma once

// plate --export-rdml OUT: the wells' Cq and estimated quantities as RDML, written back into a
// copy of the RDML file the plate came from, or as a new RDML document of a plate table's plate.

#include "analysis/settings.h"
#include "import/rdml_document.h"
#include "plate/plate.h"
#include "plate/plate_summary.h"

#include <string>

namespace quelt::app {

// Writes the file, whole or not at all: `source` is the RDML document the plate was read from,
// null for the plate table `tableFile`. False, with the reason on standard error, when it is not
// written.
bool writePlateRdml(plate::Plate plate, const importing::rdml::Document* source,
                    const plate::PlateSummary& summary, const std::string& tableFile,
                    const analysis::Settings& settings, const std::string& path);

} // namespace quelt::app
