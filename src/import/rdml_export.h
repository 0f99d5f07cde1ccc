#pragma once

// What was analysed, gathered one run or reaction at a time, for writing as RDML: the runs of
// run files as the reactions of a new document, or the reactions of an RDML document analysed
// with the document itself. Each analysed channel's TTP becomes the Cq of its target, counted in
// the time unit of the file it came from: TTP in minutes x 60 / the seconds per file time unit
// of the column format in force. For an RDML reaction that unit is the document's cycle (the
// time scale 60000 reads one cycle as one minute, so a TTP of 26.5 minutes is Cq 26.5); for a
// run file it is the unit of its time column (minutes with the "EasyQ" profiles).

#include "data/run.h"
#include "import/column_map.h"
#include "import/rdml_selection.h"
#include "import/rdml_writer.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace quelt::importing {

// The names a new document gives its experiment, run and targets.
inline constexpr const char* kRunsExperiment = "QUELT Analysis";
inline constexpr const char* kRunsRun = "Run files";
inline constexpr const char* kTargetA = "A";
inline constexpr const char* kTargetB = "B";

class RdmlExport {
public:
  // A run read with the column map (its readings of channel A and, when the map reads it, B)
  // with the TTPs in minutes that its search found. It becomes the next reaction of a new
  // document, its sample named after the run file. Gathered reactions of an RDML document are
  // given up.
  void addLoadedRun(const data::Run& run, const ColumnMap& map, std::optional<double> ttpA,
                    std::optional<double> ttpB);

  // A reaction of the document analysed with targets A and B (B may be empty), with the TTPs in
  // minutes that its search found. Runs of run files gathered before, or reactions of another
  // document, are given up.
  // `timeBase`: the map's seconds per time unit, one cycle of the document.
  void addReaction(const rdml::Document& document, const rdml::Selection& selection,
                   const rdml::ChosenReaction& chosen, const std::string& targetA,
                   const std::string& targetB, double timeBase, std::optional<double> ttpA,
                   std::optional<double> ttpB);

  // Nothing gathered yet.
  bool empty() const { return cqs_.empty(); }
  // How many runs or reactions were gathered (a reaction analysed again counts once).
  std::size_t count() const { return analysed_.size(); }

  // Writes the document holding what was gathered as an RDML file (see rdml::writeFile).
  files::WriteResult write(const std::filesystem::path& path,
                           const rdml::Provenance& provenance) const;
  // Its XML text, or why it would not be written.
  std::variant<std::string, rdml::Problem> xml(const rdml::Provenance& provenance) const;

private:
  void startOver();
  // Why the document of the runs gathered would not be written, before it is made.
  std::optional<rdml::Problem> beyondLimits() const;

  rdml::Document document_; // the document read in, or the runs gathered (no xml)
  std::vector<rdml::FoundCq> cqs_;
  std::set<std::string> analysed_; // "experiment/run/reaction" of each
  std::set<std::string> samples_;  // the samples of the runs gathered
  std::size_t pointElements_ = 0;  // elements the points of the runs gathered will be, at least
};

} // namespace quelt::importing
