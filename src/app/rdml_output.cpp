#include "app/rdml_output.h"

#include "app/batch_session.h"
#include "app/settings_file.h"
#include "app/version.h"

namespace quelt::app {

namespace rdml = importing::rdml;

rdml::Provenance programProvenance() {
  return {std::string("QUELT Analysis ") + QUELT_BUILD_VERSION, currentSettingsText(),
          rdml::dateTimeNow()};
}

void RdmlOutput::addRun(const std::string& file, bool loaded, std::optional<double> ttpA,
                        std::optional<double> ttpB) {
  if (!path_.empty() && loaded) gathered_.addLoadedRun(file, ttpA, ttpB);
}

void RdmlOutput::addReaction(const rdml::Document& document, const rdml::Selection& selection,
                             const rdml::ChosenReaction& chosen, const std::string& targetA,
                             const std::string& targetB, bool loaded, std::optional<double> ttpA,
                             std::optional<double> ttpB) {
  if (!path_.empty() && loaded)
    gathered_.addReaction(document, selection, chosen, targetA, targetB, ttpA, ttpB);
}

bool RdmlOutput::write() const {
  if (path_.empty()) return true;
  if (gathered_.empty()) {
    reportWriteFailure(path_, "no run or reaction was analysed");
    return false;
  }
  const files::WriteResult result = gathered_.write(path_, programProvenance());
  if (!result.ok()) reportWriteFailure(path_, result.error);
  return result.ok();
}

} // namespace quelt::app
