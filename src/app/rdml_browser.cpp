/*
 * Brings reactions of an RDML file into the session and takes their results out again as RDML.
 * Opening a file clears the gathered results and hands a browser to the dialog; the browser loads
 * reactions through the session and adds what was found to the store behind analysedRdml(). That
 * store outlives the browser, which is how the export command can still write the results after
 * the dialog has closed. Within the browser, the selection and the row results belong to the
 * current targets and are rebuilt together when those change.
 */
#include "app/rdml_browser.h"

#include "session/column_format.h"
#include "session/rdml_standards.h"

#include "analysis/reaction_origin.h"
#include "app/rdml_output.h"
#include "app/settings_file.h"
#include "files/identity.h"
#include "import/rdml_calibration.h"
#include "import/rdml_reader.h"
#include "import/rdml_writer.h"
#include "panel/dialogs.h"
#include "panel/main_panel.h"
#include "panel/number_format.h"
#include "panel/toolkit.h"
#include "session/data_store.h"
#include "session/rdml_loader.h"
#include "session/search_inputs.h"
#include "text/message_detail.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace quelt::app {

namespace {

namespace MP = panel::MainPanel;
namespace rdml = importing::rdml;

std::string shown(std::optional<double> value) {
  return value ? panel::formatNumber(*value, {panel::NumberFormat::Style::Fixed, 2}) : "not found";
}

// Gives an empty text when the sample is unknown or has no quantity for this target.
std::string quantityText(const rdml::Sample* sample, const std::string& target) {
  const auto quantity = sample ? sample->quantityFor(target) : std::nullopt;
  if (!quantity) return "";
  std::string text = panel::formatNumber(quantity->value, {panel::NumberFormat::Style::Fixed, 6});
  // 10000.000000 reads 10000; 0.125000 reads 0.125.
  text.erase(text.find_last_not_of('0') + 1);
  // The trimming stops at the decimal point at the latest, so zeros of the whole part stay. A
  // value that rounds to 0.000000 ends up as "0".
  if (text.back() == '.') text.pop_back();
  return quantity->unit.empty() ? text : text + " " + quantity->unit;
}

std::string targetsText(const rdml::Reaction& reaction) {
  std::string text;
  for (const rdml::TargetData& data : reaction.data)
    text += (text.empty() ? "" : ", ") + data.target;
  return text;
}

bool readsChannelB() {
  return session::hasData[static_cast<std::size_t>(data::kValueEntry + data::Channel::B)] != 0;
}

} // namespace

// One object for the whole program, made at the first call. The reference stays valid, so callers
// may hold on to it.
AnalysedRdml& analysedRdml() {
  static AnalysedRdml analysed;
  return analysed;
}

RdmlBrowser::RdmlBrowser(std::string path, rdml::Document document)
    : path_(std::move(path)), document_(std::move(document)) {
  // Reads document_, which the initialiser list has filled by now; the `document` parameter has
  // been moved from.
  const std::vector<std::string> all = targets();
  if (!all.empty()) targetA_ = all[0];
  // A second target is preselected only if the session has data for channel B to put it in.
  // Otherwise targetB_ stays empty, which the other methods take to mean one target.
  if (all.size() > 1 && readsChannelB()) targetB_ = all[1];
  select();
}

std::string RdmlBrowser::fileName() const {
  return std::filesystem::path(path_).filename().string();
}

std::vector<std::string> RdmlBrowser::targets() const {
  std::vector<std::string> ids;
  for (const rdml::Target& target : document_.targets)
    ids.push_back(target.id);
  return ids;
}

void RdmlBrowser::chooseTargets(const std::string& a, const std::string& b) {
  targetA_ = a;
  targetB_ = b;
  select();
}

void RdmlBrowser::select() {
  // Everything is cleared first, so each early return leaves no selection and a problem text. The
  // other methods test selection_ before they use it.
  selection_.reset();
  results_.clear();
  problem_.clear();
  if (targetA_.empty()) {
    problem_ = "The file names no target";
    return;
  }
  auto chosen = rdml::selectReactions(document_, {targetA_, targetB_, {}, {}});
  if (auto* problem = std::get_if<rdml::Problem>(&chosen)) {
    problem_ = problem->text;
    return;
  }
  selection_ = std::get<rdml::Selection>(std::move(chosen));
  // One empty result per reaction, so results_[i] belongs to reactions[i]. Choosing targets again
  // therefore drops the results shown so far.
  results_.assign(selection_->reactions.size(), "");
}

std::vector<panel::ReactionBrowser::Row> RdmlBrowser::rows() const {
  std::vector<Row> rows;
  if (!selection_) return rows;
  const rdml::SampleIndex samples(document_);
  for (std::size_t i = 0; i < selection_->reactions.size(); ++i) {
    const rdml::Reaction& reaction = *selection_->reactions[i].reaction;
    // Null when the document has no such sample; the row then shows type "unkn" and no quantity.
    const rdml::Sample* sample = samples.find(reaction.sample);
    rows.push_back({reaction.well, reaction.sample, sample ? sample->typeFor(targetA_) : "unkn",
                    quantityText(sample, targetA_), targetsText(reaction), results_[i]});
  }
  return rows;
}

// Loads and searches the reaction; its result goes into its row and into what File > Export
// RDML... writes.
bool RdmlBrowser::load(std::size_t row) {
  // The caller must have checked the selection and the row, as analyse and analyseAll do.
  const rdml::ChosenReaction& chosen = selection_->reactions[row];
  // Has to be set before the load: the TTPs are read back right after it, and no search is started
  // here.
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
  // Noted even if the load then fails, so that exportRdmlCommand does not take this file for a run
  // file.
  analysedRdml().reactionLoaded = path_;
  const rdml::SampleIndex samples(document_);
  if (session::loadReaction(
          path_, chosen, targetA_, targetB_,
          analysis::reactionOrigin(samples, *selection_, chosen, targetA_, targetB_)) != 0) {
    results_[row] = "not loaded";
    return false;
  }
  const auto [ttpA, searchedB] = session::searchedTtps();
  // With one target, whatever the session holds for B is ignored.
  const std::optional<double> ttpB = targetB_.empty() ? std::nullopt : searchedB;
  results_[row] = "TTP A " + shown(ttpA);
  if (!targetB_.empty()) results_[row] += ", B " + shown(ttpB);
  // A zero TTP for B gives no finite ratio, and the ratio is then left out. TTPs of 12 and 8 read
  // "TTP A 12.00, B 8.00, ratio 1.500".
  if (ttpA && ttpB && std::isfinite(*ttpA / *ttpB))
    results_[row] +=
        ", ratio " + panel::formatNumber(*ttpA / *ttpB, {panel::NumberFormat::Style::Fixed, 3});
  AnalysedRdml& analysed = analysedRdml();
  analysed.path = path_;
  // The Cq on the clock of the reaction's own curve, which the file keeps beside it.
  const auto [cqA, cqB] = session::searchedTtpsOnRunClock();
  // Uses the TTPs on the run's clock, not the ones shown in the row, together with the time base
  // of the current column map.
  analysed.gathered.addReaction(document_, *selection_, chosen, targetA_, targetB_,
                                session::currentColumnMap().timeBase, cqA,
                                targetB_.empty() ? std::nullopt : cqB);
  return true;
}

bool RdmlBrowser::analyse(std::size_t row) {
  if (!selection_ || row >= selection_->reactions.size()) return false;
  if (const auto problem = session::formatFitsReactions(!targetB_.empty())) {
    panel::messagePopup("Error", problem->text);
    return false;
  }
  return load(row);
}

void RdmlBrowser::analyseAll() {
  if (!selection_) return;
  // Depends on the number of targets and not on the row, so one check, and at most one message,
  // serves the whole loop.
  if (const auto problem = session::formatFitsReactions(!targetB_.empty())) {
    panel::messagePopup("Error", problem->text);
    return;
  }
  panel::displayPanel(panel::waitpanel);
  // The result of load is ignored on purpose: a reaction that fails is marked "not loaded" in its
  // row and the next one is tried.
  for (std::size_t row = 0; row < selection_->reactions.size(); ++row)
    load(row);
  panel::hidePanel(panel::waitpanel);
}

bool RdmlBrowser::fillCalibration() {
  if (!selection_) return false;
  if (const auto problem = session::formatFitsReactions(!targetB_.empty())) {
    panel::messagePopup("Error", problem->text);
    return false;
  }
  // The ratio needs both channels, so this is settled before the standards are looked up.
  if (targetB_.empty()) {
    panel::messagePopup("Error",
                        "The calibration is fitted to the TTP ratio: choose a target for B");
    return false;
  }
  auto standards = importing::standardsOf(document_, *selection_, targetA_);
  if (auto* problem = std::get_if<rdml::Problem>(&standards)) {
    panel::messagePopup("Error", problem->text);
    return false;
  }
  // Shown after the last check that can return, so the wait panel is not left open by an error.
  panel::displayPanel(panel::waitpanel);
  // Marks the file as a source of reactions, as load does, before the calibration uses it.
  analysedRdml().reactionLoaded = path_;
  session::calibrateFromStandards(path_, *selection_, targetA_, targetB_,
                                  std::get<std::vector<importing::StandardResult>>(standards));
  panel::hidePanel(panel::waitpanel);
  return true;
}

void openRdmlCommand() {
  const auto path = panel::dialogs().openFile("Open RDML file", "*.rdml;*.rdm;*.xml");
  if (!path || path->empty()) return;
  auto read = rdml::readFile(*path);
  if (const auto* problem = std::get_if<rdml::Problem>(&read)) {
    panel::messagePopup("Error", "The RDML file could not be read", problem->text);
    return;
  }
  // What File > Export RDML... writes starts with this file.
  analysedRdml().path = *path;
  // Reached only once the file has been read, so a cancelled or failed open keeps the earlier
  // results ready for export.
  analysedRdml().gathered = importing::RdmlExport();
  RdmlBrowser browser(*path, std::get<rdml::Document>(std::move(read)));
  panel::dialogs().browseReactions(browser);
}

void exportRdmlCommand() {
  AnalysedRdml& analysed = analysedRdml();
  // Gathered reactions count only while their file is still the one in the session. Once another
  // file is loaded, the export turns to that run instead.
  const bool reactions = !analysed.gathered.empty() && analysed.path == session::QUELTfilename;
  // A reaction loaded from an RDML file is no run file, even when its results were given up.
  const bool run = !reactions && !session::QUELTfilename.empty() && session::QUELTdata.count > 0 &&
                   session::QUELTfilename != analysed.reactionLoaded;
  if (!reactions && !run) {
    panel::dialogs().status("Nothing exported: no run or reaction has been analysed");
    return;
  }
  const auto chosen = panel::dialogs().saveFile("Export RDML", "*.rdml");
  if (!chosen || chosen->empty()) return;
  files::InputFiles inputs;
  // The RDML path is included even when a run is exported, so a file opened earlier is protected
  // as well.
  for (const std::string& input : {analysed.path, session::QUELTfilename, session::NEGfilename})
    inputs.add(input);
  if (inputs.holds(*chosen)) {
    panel::messagePopup("Error", "The RDML file could not be written",
                        *chosen + ": it is a file the analysed data were read from, which is "
                                  "never written over");
    return;
  }
  importing::RdmlExport current;
  if (run) {
    const auto [ttpA, ttpB] = session::searchedTtpsOnRunClock();
    current.addLoadedRun(session::loadedRun, session::currentColumnMap(), ttpA, ttpB);
  }
  // Refers to one of two objects that both live until the write is done; nothing is copied.
  const importing::RdmlExport& written = reactions ? analysed.gathered : current;
  const files::WriteResult result =
      written.write(*chosen, programProvenance(currentSettingsText()));
  if (result.ok())
    panel::dialogs().status(
        "Exported " +
        text::counted(static_cast<long long>(written.count()), reactions ? "reaction" : "run") +
        " to " + *chosen);
  else
    panel::messagePopup("Error", "The RDML file could not be written",
                        *chosen + ": " + result.error);
}

} // namespace quelt::app
