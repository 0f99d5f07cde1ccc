/*
 * Gathers analysed runs or reactions and writes them as one RDML file. Each add call keeps the
 * settings text and, given a path and a loaded analysis, passes on the data with a Cq for each
 * channel. The write comes after the last add, because the provenance carries the settings text
 * kept last.
 */
#include "app/rdml_output.h"

#include "analysis/version.h"
#include "app/batch_session.h"
#include "pipeline/cropping.h"

namespace quelt::app {

namespace rdml = importing::rdml;

namespace {

// A TTP counts from its channel's crop start; the Cq written beside the run's own readings counts
// from the run's start.
std::optional<double> cqOf(const analysis::RunAnalysis& a, int channel) {
  const std::optional<double>& ttp = a.record.channels[static_cast<std::size_t>(channel)].ttp;
  if (!ttp) return std::nullopt;
  // For example, a TTP of 12.5 in a channel whose crop starts at 3 gives a Cq of 15.5.
  return *ttp + pipeline::cropStartTime(a.filtered, a.cropTable[static_cast<std::size_t>(channel)]);
}

} // namespace

rdml::Provenance programProvenance(const std::string& settingsText) {
  return {std::string("QUELT Analysis ") + QUELT_BUILD_VERSION, settingsText, rdml::dateTimeNow()};
}

// The settings text is kept even when the run did not load.
void RdmlOutput::addRun(const analysis::RunAnalysis& a) {
  settingsText_ = a.record.settingsText;
  if (!path_.empty() && a.isLoaded())
    gathered_.addLoadedRun(a.run, a.settings.map, cqOf(a, 0), cqOf(a, 1));
}

void RdmlOutput::addReaction(const rdml::Document& document, const rdml::Selection& selection,
                             const rdml::ChosenReaction& chosen, const std::string& targetA,
                             const std::string& targetB, const analysis::RunAnalysis& a) {
  settingsText_ = a.record.settingsText;
  if (!path_.empty() && a.isLoaded())
    gathered_.addReaction(document, selection, chosen, targetA, targetB, a.settings.map.timeBase,
                          cqOf(a, 0), cqOf(a, 1));
}

bool RdmlOutput::write() const {
  // No path means no export was asked for, which counts as success and leaves the caller's exit
  // status alone.
  if (path_.empty()) return true;
  if (gathered_.empty()) {
    reportWriteFailure(path_, "no run or reaction was analysed");
    return false;
  }
  const files::WriteResult result = gathered_.write(path_, programProvenance(settingsText_));
  if (!result.ok()) reportWriteFailure(path_, result.error);
  return result.ok();
}

} // namespace quelt::app
