#pragma once

// Writing what was analysed as RDML: analyze's --export-rdml OUT.rdml and the window's File >
// Export RDML... The runs or reactions are gathered as they are analysed and written at the end,
// with the program's name, version and settings in the document.

#include "analysis/run_analysis.h"
#include "import/rdml_export.h"
#include "import/rdml_writer.h"

#include <optional>
#include <string>

namespace quelt::app {

// This program, its version, the settings the analysis ran with and the time now, for the
// document.
importing::rdml::Provenance programProvenance(const std::string& settingsText);

// --export-rdml: nothing happens without a path.
class RdmlOutput {
public:
  explicit RdmlOutput(std::string path) : path_(std::move(path)) {}

  // The run just analysed from a run file; one that did not load is left out.
  void addRun(const analysis::RunAnalysis& analysis);
  // The reaction just analysed; one that did not load keeps the Cq its file gives it.
  void addReaction(const importing::rdml::Document& document,
                   const importing::rdml::Selection& selection,
                   const importing::rdml::ChosenReaction& chosen, const std::string& targetA,
                   const std::string& targetB, const analysis::RunAnalysis& analysis);

  // Writes the file after the last run. False when it was to be written and is not, the reason
  // on standard error: a failed write, or nothing analysed to write.
  bool write() const;

private:
  std::string path_;
  importing::RdmlExport gathered_;
  std::string settingsText_; // the settings of the last analysis
};

} // namespace quelt::app
