/*
 * Takes a plate from its files to analysed wells, a summary and a report. rdmlPlate or tablePlate
 * fills a WindowPlate, settleSettings fixes its settings, analyseWells computes from both, and
 * takeWells stores the results and summarizes them. Changing an exclusion afterwards repeats only
 * the summary, not the analysis of the wells. Results and plate wells share their index, which the
 * functions taking an index rely on.
 */
#include "app/window_plate.h"

#include "analysis/plate_thresholds.h"

#include "analysis/plate_settings.h"
#include "app/ordered_jobs.h"
#include "app/program_state.h"
#include "app/settings_file.h"
#include "import/plate_files.h"
#include "import/plate_from_rdml.h"
#include "import/rdml_reader.h"
#include "panel/main_panel.h"
#include "panel/panel_settings.h"
#include "panel/toolkit.h"
#include "session/data_store.h"
#include "session/run_loader.h"

#include <algorithm>
#include <filesystem>
#include <thread>

namespace quelt::app {

namespace {

namespace MP = panel::MainPanel;
namespace rdml = importing::rdml;

std::string fileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The panel's settings as an analysis takes them.
analysis::Settings panelSettings() {
  analysis::Settings s = analysis::freshStart();
  // Only the values come from the panel; the rest of the settings starts as freshStart made it.
  s.values = panel::panelSettingValues(viewMode);
  analysis::settingsChanged(s);
  return s;
}

void assign(analysis::Settings& s, const std::vector<analysis::NamedValue>& values) {
  // A value the settings cannot take leaves the setting as it was, as the command line does.
  for (const analysis::NamedValue& v : values)
    analysis::assignSetting(s, v.name, v.value);
}

// The settings on the panel too, as a settings load sets them, so that a well loaded as the run
// is analysed as the plate analysed it.
void showOnPanel(const analysis::Settings& s) {
  // Skipped when the panel already agrees, because applying a text also clears autoValueRun and
  // the calibration file name.
  if (s.values != panel::panelSettingValues(viewMode)) applySettingsText(analysis::settingsText(s));
}

} // namespace

std::variant<rdml::Document, plate::Problem> readRdmlDocument(const std::string& path) {
  auto read = rdml::readFile(path);
  if (auto* problem = std::get_if<rdml::Problem>(&read))
    return plate::Problem{fileName(path) + ": " + problem->text};
  return std::get<rdml::Document>(std::move(read));
}

std::vector<std::string> targetsOf(const rdml::Document& document) {
  std::vector<std::string> ids;
  for (const rdml::Target& target : document.targets)
    ids.push_back(target.id);
  return ids;
}

std::variant<WindowPlate, plate::Problem> rdmlPlate(const std::string& path,
                                                    const rdml::Document& document,
                                                    const std::vector<std::string>& targets) {
  auto read = rdml::plateOf(document, {targets, {}});
  if (auto* problem = std::get_if<plate::Problem>(&read)) return *problem;
  WindowPlate p;
  p.source = path;
  // One entry here, two in tablePlate: plateReportContent tells the two kinds of plate apart by
  // this count.
  p.files = {path};
  p.targets = targets;
  p.plate = std::get<plate::Plate>(std::move(read));
  return p;
}

std::variant<WindowPlate, plate::Problem> tablePlate(const std::string& table,
                                                     const std::string& layout) {
  auto read = importing::readPlateFiles(table, layout);
  if (auto* problem = std::get_if<plate::Problem>(&read)) return *problem;
  WindowPlate p;
  p.source = table;
  p.files = {table, layout};
  p.plate = std::get<plate::Plate>(std::move(read));
  // Keeps each target once, in order of first appearance: wells with targets A, B, A give A, B.
  for (const plate::Well& well : p.plate.wells)
    if (std::find(p.targets.begin(), p.targets.end(), well.target) == p.targets.end())
      p.targets.push_back(well.target);
  return p;
}

void settleSettings(WindowPlate& p, bool startValues) {
  analysis::Settings settings = panelSettings();
  // With startValues false the panel's present choices stand, apart from what the plate fixes.
  if (startValues) assign(settings, analysis::plateStartValues(p.plate));
  // Comes after the start values, so that a setting named by both ends with the plate's fixed
  // value.
  assign(settings, analysis::plateFixedValues(p.plate));
  analysis::settingsChanged(settings);
  showOnPanel(settings);
  // The plate keeps its own copy: later changes on the panel do not reach the analysis or the
  // report until the settings are settled again.
  p.settings = std::move(settings);
}

std::vector<analysis::WellAnalysis> analyseWells(const WindowPlate& p) {
  std::vector<analysis::WellAnalysis> wells;
  wells.reserve(p.plate.wells.size());
  // The jobs read the plate and its settings by reference, so neither may change until this
  // returns. Results are appended without looking at their index, which is right only because they
  // are handed over in plate order. hardware_concurrency may return 0 when the number is unknown,
  // hence the minimum of one.
  inOrder<analysis::WellAnalysis>(
      p.plate.wells.size(), std::max(1u, std::thread::hardware_concurrency()),
      [&](std::size_t i) { return analysis::analyzeWell(p.plate.wells[i], p.settings); },
      [&](std::size_t, analysis::WellAnalysis w) { wells.push_back(std::move(w)); });
  return wells;
}

void takeWells(WindowPlate& p, std::vector<analysis::WellAnalysis> wells) {
  p.wells = std::move(wells);
  // The summary depends on the wells and the exclusions, so a change to either has to be followed
  // by this call.
  summarize(p);
}

void summarize(WindowPlate& p) {
  // The wells' TTPs on their target's one threshold, as `plate` gives them; the threshold
  // follows the exclusions.
  auto summarized = plate::summarizePlate(
      analysis::wellResults(analysis::withPlateThresholds(p.wells, p.options.exclude)),
      plate::ttpUnitOf(p.plate.axis), p.options);
  // Only wells of the plate are ever excluded, so the summary is always made.
  if (auto* summary = std::get_if<plate::PlateSummary>(&summarized))
    p.summary = std::move(*summary);
}

bool isExcluded(const WindowPlate& p, std::size_t index) {
  // Exclusion goes by well name, not by index: entries of the plate that share a name are excluded
  // and restored together. An index outside the plate throws std::out_of_range.
  const std::string& name = p.plate.wells.at(index).well;
  return std::find(p.options.exclude.begin(), p.options.exclude.end(), name) !=
         p.options.exclude.end();
}

void setExcluded(WindowPlate& p, std::size_t index, bool excluded) {
  const std::string& name = p.plate.wells.at(index).well;
  // Removing the name first keeps it from being listed twice when a well is excluded again. The
  // reference stays valid, as it points into the plate and not into the list.
  std::erase(p.options.exclude, name);
  if (excluded) p.options.exclude.push_back(name);
  summarize(p);
}

std::string wellRunName(const WindowPlate& p, std::size_t index) {
  const plate::Well& well = p.plate.wells.at(index);
  // Source "data/run7.rdml", well "A1" and target "N1" give "run7.rdml A1 N1".
  return fileName(p.source) + " " + well.well + " " + well.target;
}

int loadWell(const WindowPlate& p, std::size_t index) {
  // The column format may have been changed since the plate was opened: the well is read on the
  // plate's axis all the same.
  analysis::Settings settings = panelSettings();
  // Only the fixed values are put back, not the start values, so other settings the user has
  // changed since opening the plate are kept.
  assign(settings, analysis::plateFixedValues(p.plate));
  analysis::settingsChanged(settings);
  showOnPanel(settings);
  const std::string name = wellRunName(p, index);
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
  // The full path is kept here, while the panel shows the shorter run name with well and target.
  session::QUELTfilename = p.source;
  panel::setString(panel::mainpanel, MP::Filename, name);
  return session::finishLoad(analysis::wellRun(p.plate.wells.at(index), name), {});
}

PlateReportContent plateReportContent(const WindowPlate& p) {
  // The report's input is described as command line options, so that makePlateReportContent gets
  // the plate as if a command had named its files.
  CommandLineOptions options;
  if (p.files.size() == 2) {
    options.files = {p.files[0]};
    options.layoutFile = p.files[1];
  } else {
    options.rdmlFile = p.source;
    options.targets = p.targets;
  }
  options.exclude = p.options.exclude;
  // Uses the stored summary without recomputing, so takeWells must have run before;
  // freshStartSettings was recorded by startUp.
  return makePlateReportContent(p.summary, options, p.settings, freshStartSettings);
}

} // namespace quelt::app
