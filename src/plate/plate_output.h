#pragma once

// A plate summary written out: one JSON document, and the three CSV tables of an export. Every
// number has 17 significant digits; a figure that does not exist is null in JSON and an empty
// field in CSV; lists in a CSV field are joined by ", ".

#include "plate/plate_summary.h"

#include <string>

namespace quelt::plate {

// {"axis", "wells": [...], "curves": [...], "groups": [...], "qc": [...]}, one list item per
// line.
std::string plateJson(const PlateSummary& summary);

// wells.csv, curves.csv and groups.csv: a header line of the JSON keys, then one line per well,
// standard curve or replicate group.
std::string wellsCsv(const PlateSummary& summary);
std::string curvesCsv(const PlateSummary& summary);
std::string groupsCsv(const PlateSummary& summary);

// The name of how a detection limit was found: "logistic", "below-lowest-full", or none.
std::optional<std::string> lodRuleName(LodRule rule);

} // namespace quelt::plate
