// An RDML file from bytes, a zip archive or plain XML: unpacked and read, listed as the rdml
// command lists it, and its first reactions chosen and loaded into the data store by the real
// loader, with automatic analysis behind it; then written back with Cq values of its first
// reactions, and read again. The first byte picks the column format, the integration time and
// automatic analysis; the rest is the file.

#include "app/rdml_report.h"
#include "fuzz_program.h"
#include "import/rdml_archive.h"
#include "import/rdml_reader.h"
#include "import/rdml_selection.h"
#include "import/rdml_writer.h"
#include "import/xml_text.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"
#include "session/rdml_loader.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace {

using namespace quelt;
using fuzz::require;
namespace MP = panel::MainPanel;
namespace rdml = importing::rdml;

constexpr std::array<const char*, 3> kFormats{
    "60000,5|0:2,3,0,4,0,0", // channel A only, one cycle a minute
    "60000,5|0:2,3,0,4,5,0", // channels A and B
    "950,4|0:1,2,4,1,0,4",   // channel A with a temperature
};
constexpr std::array<int, 2> kIntegrationTimes{500, 7000};
// Far below the program's limit, so that inputs stay quick to read.
constexpr std::size_t kDocumentLimit = std::size_t{4} << 20;
constexpr std::size_t kReactionsLoaded = 3;

int configuration = -1;

void configure(int wanted) {
  if (wanted == configuration) return;
  configuration = wanted;
  panel::setInt(panel::mainpanel, MP::TimeData, 1);
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, (wanted >> 2) & 1);
  panel::setInt(panel::mainpanel, MP::IntTime,
                kIntegrationTimes[static_cast<std::size_t>(wanted >> 3)]);
  panel::setString(panel::mainpanel, MP::Columns,
                   kFormats[static_cast<std::size_t>(wanted & 3) % 3]);
  require(panel::dispatchEvent(panel::mainpanel, MP::Columns, panel::Event::Commit) == 0,
          "a shipped column format failed its check");
}

void checkDocument(const rdml::Document& document) {
  for (const rdml::Experiment& experiment : document.experiments) {
    require(!experiment.id.empty(), "an experiment without an id was read");
    for (const rdml::Run& run : experiment.runs) {
      std::set<std::string> ids;
      for (const rdml::Reaction& reaction : run.reactions) {
        require(!reaction.id.empty() && !reaction.well.empty(), "a reaction without id or well");
        require(ids.insert(reaction.id).second, "a reaction id twice in a run");
        for (const rdml::TargetData& data : reaction.data)
          require(!data.target.empty() && (!data.cq || (std::isfinite(*data.cq) && *data.cq >= 0)),
                  "data without a target, or a Cq that is not available kept as one");
      }
    }
  }
}

// The loaded reaction is a run: a finite, increasing time row and finite samples of channel A;
// a reaction that cannot be loaded gives -1.
void checkLoad(int status) {
  if (status != 0) {
    require(status == -1, "the loader returned neither 0 nor -1");
    return;
  }
  const session::ChannelBlock& loaded = session::QUELTdata;
  require(loaded.count > 0 && loaded.count <= data::kCapacity, "a loaded reaction has no samples");
  for (int i = 0; i < loaded.count; ++i)
    require(std::isfinite(loaded.at(1, i)) && (i == 0 || loaded.at(0, i) > loaded.at(0, i - 1)),
            "a loaded reaction holds a sample that is not finite");
}

// Targets A and B from the first reaction with data: its first and last target (the same one
// when it has only one); B only when the column format reads channel B.
void loadSome(const rdml::Document& document) {
  const rdml::Reaction* first = nullptr;
  for (const rdml::Experiment& experiment : document.experiments)
    for (const rdml::Run& run : experiment.runs)
      for (const rdml::Reaction& reaction : run.reactions)
        if (!first && !reaction.data.empty()) first = &reaction;
  if (!first) return;
  const std::string targetA = first->data.front().target;
  const std::string targetB = session::hasData[data::kValueEntry + data::Channel::B] != 0
                                  ? first->data.back().target
                                  : std::string();
  const auto chosen = rdml::selectReactions(document, {targetA, targetB, {}, {}});
  const auto* selection = std::get_if<rdml::Selection>(&chosen);
  if (!selection) return;
  for (std::size_t i = 0; i < selection->reactions.size() && i < kReactionsLoaded; ++i) {
    fuzz::FuzzProgram::get().dialogs().clear();
    checkLoad(session::loadReaction("input.rdml", selection->reactions[i], targetA, targetB));
  }
}

// The document written back with a Cq for the first targets (a fraction, none found, a huge
// value) reads again: the same experiments, runs, reactions and points, and those Cq values.
void checkWrittenBack(const rdml::Document& document) {
  const std::array<std::optional<double>, 3> values{1.0 / 3.0, std::nullopt, 1e300};
  std::vector<rdml::FoundCq> cqs;
  for (const rdml::Experiment& experiment : document.experiments)
    for (const rdml::Run& run : experiment.runs)
      for (const rdml::Reaction& reaction : run.reactions)
        for (const rdml::TargetData& data : reaction.data)
          if (cqs.size() < values.size())
            cqs.push_back({experiment.id, run.id, reaction.id, data.target, values[cqs.size()]});
  auto written = rdml::documentXml(document, cqs,
                                   {"QUELT Analysis", "[A]\r\nB = 1\r\n", "2026-01-01T00:00:00Z"});
  // A document the reader took though standard parsers would not is not written back.
  if (std::holds_alternative<rdml::Problem>(written)) return;
  auto again = rdml::parseDocument(std::move(std::get<std::string>(written)));
  const auto* back = std::get_if<rdml::Document>(&again);
  require(back != nullptr, "a document written back does not read again");
  require(back->experiments.size() == document.experiments.size(), "experiments lost");
  std::size_t next = 0;
  for (std::size_t e = 0; e < document.experiments.size(); ++e) {
    const auto& runs = document.experiments[e].runs;
    require(back->experiments[e].runs.size() == runs.size(), "runs lost");
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const auto& reactions = runs[r].reactions;
      require(back->experiments[e].runs[r].reactions.size() == reactions.size(), "reactions lost");
      for (std::size_t i = 0; i < reactions.size(); ++i) {
        const auto& written = back->experiments[e].runs[r].reactions[i];
        // Bytes XML cannot hold come back as "\xNN", as everywhere this program writes XML.
        require(written.id == importing::legalXmlText(reactions[i].id) &&
                    written.data.size() == reactions[i].data.size(),
                "a reaction changed");
        for (std::size_t d = 0; d < reactions[i].data.size(); ++d) {
          const rdml::TargetData& was = reactions[i].data[d];
          // A Cq that could not be read is replaced by the one given, which may bring the data's
          // points (or a later number that cannot be read) to light.
          if (was.problem.find("cannot read: <cq>") != std::string::npos) {
            ++next;
            continue;
          }
          require(written.data[d].points.size() == was.points.size(), "points lost");
          // Data spoiled by a number that cannot be read stay spoiled, without a Cq.
          const std::optional<double> given = next < cqs.size() ? cqs[next].cq : was.cq;
          const std::optional<double> expected =
              was.problem.empty() ? given : std::optional<double>();
          require(written.data[d].cq == expected, "a Cq not written as given");
          ++next;
        }
      }
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 1) return 0;
  fuzz::FuzzProgram::get();
  configure(bytes[0] & 0x0F);
  const std::string file(reinterpret_cast<const char*>(bytes + 1), size - 1);

  auto text = rdml::documentText(file, kDocumentLimit);
  if (const auto* problem = std::get_if<rdml::Problem>(&text)) {
    require(!problem->text.empty(), "a problem without words");
    return 0;
  }
  require(std::get<std::string>(text).size() <= kDocumentLimit, "unpacked beyond the limit");
  auto read = rdml::parseDocument(std::move(std::get<std::string>(text)));
  if (const auto* problem = std::get_if<rdml::Problem>(&read)) {
    require(!problem->text.empty(), "a problem without words");
    return 0;
  }
  const rdml::Document& document = std::get<rdml::Document>(read);
  checkDocument(document);
  std::ostringstream listing;
  app::printReactionsJson(document, listing);
  app::printReactionsTable(document, listing);
  loadSome(document);
  checkWrittenBack(document);
  return 0;
}
