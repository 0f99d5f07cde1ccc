#pragma once

// A plate open in the window: the plate read from an RDML run or a plate table with its layout,
// every well analysed with the panel's settings, the plate's figures made from them, and one
// well loaded as the window's run. No Qt here: the plate tab draws it and tests drive it.

#include "analysis/plate_analysis.h"
#include "analysis/settings.h"
#include "app/plate_report_content.h"
#include "import/rdml_document.h"
#include "plate/plate.h"
#include "plate/plate_summary.h"

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace quelt::app {

struct WindowPlate {
  std::string source;             // the RDML file or the plate table, as the title names it
  std::vector<std::string> files; // every file the plate was read from, for its report
  std::vector<std::string> targets;
  plate::Plate plate;
  analysis::Settings settings;
  // One per well of the plate, in its order, each by its own search (as a well loaded as the run
  // is searched); the summary puts them on their target's threshold.
  std::vector<analysis::WellAnalysis> wells;
  plate::PlateOptions options; // the wells the user excluded
  plate::PlateSummary summary;
};

// The targets of an RDML file, in its order, for the choice of the plate's targets; or why the
// file cannot be read.
std::variant<importing::rdml::Document, plate::Problem> readRdmlDocument(const std::string& path);
std::vector<std::string> targetsOf(const importing::rdml::Document& document);

// The plate of the chosen targets of an RDML document, or of a plate table and its layout, with
// no analysis yet; or why it cannot be had.
std::variant<WindowPlate, plate::Problem> rdmlPlate(const std::string& path,
                                                    const importing::rdml::Document& document,
                                                    const std::vector<std::string>& targets);
std::variant<WindowPlate, plate::Problem> tablePlate(const std::string& table,
                                                     const std::string& layout);

// Analysing a plate, in three steps so that the wells can be analysed off the window's thread:
// 1. (the window's thread) the settings the wells are analysed with, set on the panel as a
//    settings load sets them, so that the panel shows them and a well loaded as the run is
//    analysed alike: the panel's settings, with `startValues` first the plate's start values (the
//    automatic threshold, a search to the end of its curves, cycle widths on a cycle axis), then
//    the plate's column format;
void settleSettings(WindowPlate& plate, bool startValues);
// 2. (any thread) every well analysed with those settings, on as many threads as the machine
//    has cores; it reads the plate and its settings only;
std::vector<analysis::WellAnalysis> analyseWells(const WindowPlate& plate);
// 3. (any thread) the wells taken in and the plate summarized.
void takeWells(WindowPlate& plate, std::vector<analysis::WellAnalysis> wells);
// The figures again after a well was excluded or included: no well is analysed again.
void summarize(WindowPlate& plate);
// Excludes or includes the well of the plate's well index (every entry of that well name).
void setExcluded(WindowPlate& plate, std::size_t index, bool excluded);
bool isExcluded(const WindowPlate& plate, std::size_t index);

// Loads well `index` as the window's run, as File > Load loads a run: the stage chain runs with
// automatic analysis on, and the run is named after the plate and the well. Returns 0 or -1 as
// Load does (the failure's message has been shown).
int loadWell(const WindowPlate& plate, std::size_t index);

// The name the loaded run carries: "<file> <well> <target>".
std::string wellRunName(const WindowPlate& plate, std::size_t index);

// The plate report of what the tab shows, as `plate --report` would write it for the same files,
// targets, exclusions and settings.
PlateReportContent plateReportContent(const WindowPlate& plate);

} // namespace quelt::app
