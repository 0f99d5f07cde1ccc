#pragma once

// The window's File > Open RDML... and File > Export RDML...: an RDML file's reactions shown in
// a dialog, analysed one at a time or all in turn, its standards filling the calibration table,
// and what was analysed written out as RDML. Everything but the dialog itself lives here, so
// that tests drive it as the user would.

#include "import/rdml_document.h"
#include "import/rdml_export.h"
#include "import/rdml_selection.h"
#include "panel/reaction_browser.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quelt::app {

// What the window analysed from an RDML file, kept for File > Export RDML...
struct AnalysedRdml {
  std::string path; // the RDML file opened last; the reactions gathered came from it
  importing::RdmlExport gathered;
  std::string reactionLoaded; // the RDML file of the last reaction loaded
};
AnalysedRdml& analysedRdml();

class RdmlBrowser : public panel::ReactionBrowser {
public:
  // The document read from path; the first target chosen for A, the second (if any) for B when
  // the column format reads channel B.
  RdmlBrowser(std::string path, importing::rdml::Document document);

  std::string fileName() const override;
  std::vector<std::string> targets() const override;
  std::string targetA() const override { return targetA_; }
  std::string targetB() const override { return targetB_; }
  void chooseTargets(const std::string& a, const std::string& b) override;

  std::vector<Row> rows() const override;
  std::string problem() const override { return problem_; }

  bool analyse(std::size_t row) override;
  void analyseAll() override;
  bool fillCalibration() override;

private:
  void select();
  bool load(std::size_t row);

  std::string path_;
  importing::rdml::Document document_;
  std::string targetA_, targetB_;
  std::optional<importing::rdml::Selection> selection_;
  std::string problem_;
  std::vector<std::string> results_; // per row of the selection
};

// File > Open RDML...: the file chosen, read, and shown in the reaction dialog.
void openRdmlCommand();
// File > Export RDML...: what was analysed, written to the file chosen.
void exportRdmlCommand();

} // namespace quelt::app
