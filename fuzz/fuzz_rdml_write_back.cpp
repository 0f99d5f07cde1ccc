// The RDML write-back: an RDML document from bytes (plain XML), read, and written back with a Cq
// for every target of every reaction. Byte 0 picks the Cq values and whether the document also
// goes through a zipped file on the disk; the rest is the document.
//
// The written document is refused only when standard parsers would refuse the document read in
// (pugixml, which the reader uses, takes more), and otherwise is well-formed XML that reads again:
// the same experiments, runs, reactions, targets and points, each target with its Cq (-1, "not
// available", for none), and no larger than the document's references can make it: six times
// the document (a character written as a reference) and what the program adds. The count the
// reader makes of a document before parsing it is never below what the parser builds of it.

#include "fuzz_program.h"
#include "import/rdml_reader.h"
#include "import/rdml_writer.h"
#include "import/xml_budget.h"
#include "import/xml_check.h"
#include "import/xml_text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quelt;
using fuzz::require;
namespace rdml = importing::rdml;

const rdml::Provenance kProvenance{"QUELT Analysis 9.9", "[A]\r\nB = 1 & <2>\r\n",
                                   "2026-01-01T00:00:00Z"};
constexpr std::array<std::optional<double>, 6> kCqs{1.0 / 3.0, std::nullopt, 1e300,
                                                    0.0,       26.5,         2.5e-7};

// The count the reader makes before it parses is never below what the parser then builds.
void requireCountedInFull(const std::string& text) {
  pugi::xml_document dom;
  if (!dom.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_embed_pcdata))
    return;
  std::size_t nodes = 0, attributes = 0, deepest = 0;
  std::vector<std::pair<pugi::xml_node, std::size_t>> open{{dom, 0}};
  while (!open.empty()) {
    const auto [node, depth] = open.back();
    open.pop_back();
    for (const pugi::xml_node& child : node.children()) {
      ++nodes;
      const std::size_t childDepth = depth + (child.type() == pugi::node_element ? 1 : 0);
      deepest = std::max(deepest, childDepth);
      for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
        ++attributes;
      open.emplace_back(child, childDepth);
    }
  }
  importing::XmlCounter counter({std::size_t(-1), std::size_t(-1), std::size_t(-1)});
  counter.add(text);
  require(counter.nodes() >= nodes && counter.attributes() >= attributes &&
              counter.deepest() >= deepest,
          "the count before parsing is below what the parser builds");
}

bool wellFormed(const std::string& text) {
  importing::XmlCheck check;
  check.add(text);
  return !check.finish();
}

std::vector<rdml::FoundCq> cqsFor(const rdml::Document& document, unsigned start) {
  std::vector<rdml::FoundCq> cqs;
  std::size_t next = start;
  for (const rdml::Experiment& experiment : document.experiments)
    for (const rdml::Run& run : experiment.runs)
      for (const rdml::Reaction& reaction : run.reactions)
        for (const rdml::TargetData& data : reaction.data)
          cqs.push_back(
              {experiment.id, run.id, reaction.id, data.target, kCqs[next++ % kCqs.size()]});
  return cqs;
}

// The document read again is the one written: its experiments, runs, reactions and points, and
// the Cq given to each target.
void requireSame(const rdml::Document& original, const rdml::Document& back,
                 const std::vector<rdml::FoundCq>& cqs) {
  require(back.experiments.size() == original.experiments.size(), "experiments lost");
  std::size_t next = 0;
  for (std::size_t e = 0; e < original.experiments.size(); ++e) {
    const auto& runs = original.experiments[e].runs;
    require(back.experiments[e].runs.size() == runs.size(), "runs lost");
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const auto& reactions = runs[r].reactions;
      require(back.experiments[e].runs[r].reactions.size() == reactions.size(), "reactions lost");
      for (std::size_t i = 0; i < reactions.size(); ++i) {
        const rdml::Reaction& written = back.experiments[e].runs[r].reactions[i];
        // Bytes an XML document cannot hold (the source was not well-formed to have them) are
        // written as "\xNN", as everywhere this program writes XML.
        require(written.id == importing::legalXmlText(reactions[i].id) &&
                    written.sample == importing::legalXmlText(reactions[i].sample) &&
                    written.data.size() == reactions[i].data.size(),
                "a reaction changed");
        for (std::size_t d = 0; d < reactions[i].data.size(); ++d) {
          const rdml::TargetData& was = reactions[i].data[d];
          const rdml::TargetData& is = written.data[d];
          require(is.target == importing::legalXmlText(was.target) && is.excluded == was.excluded,
                  "a target's data changed");
          // A Cq that could not be read is replaced by the one given, which may bring the data's
          // points (or a later number that cannot be read) to light.
          if (was.problem.find("cannot read: <cq>") != std::string::npos) {
            ++next;
            continue;
          }
          // A problem names the run and reaction, whose ids may be written as legal XML: the
          // data stay spoiled, in words that may differ.
          require(is.points.size() == was.points.size() &&
                      is.problem.empty() == was.problem.empty(),
                  "a target's data changed");
          for (std::size_t p = 0; p < was.points.size(); ++p)
            require(std::isnan(was.points[p].fluorescence)
                        ? std::isnan(is.points[p].fluorescence)
                        : is.points[p].fluorescence == was.points[p].fluorescence,
                    "a point changed");
          require(is.cq == (was.problem.empty() ? cqs[next].cq : std::nullopt),
                  "a Cq not written as given");
          ++next;
        }
      }
    }
  }
}

// One input in sixteen goes through a zipped file: written, read back from the disk.
void throughTheDisk(const rdml::Document& document, const std::vector<rdml::FoundCq>& cqs) {
  const std::filesystem::path file = fuzz::FuzzProgram::get().folder() / "back.rdml";
  const files::WriteResult written = rdml::writeFile(file, document, cqs, kProvenance);
  require(written.ok(), "a document written back to a string is not written to a file");
  const auto read = rdml::readFile(file.string());
  const auto* back = std::get_if<rdml::Document>(&read);
  require(back != nullptr, "a document written back to a file does not read again");
  requireSame(document, *back, cqs);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 1) return 0;
  fuzz::FuzzProgram::get();
  std::string text(reinterpret_cast<const char*>(bytes + 1), size - 1);
  const auto read = rdml::parseDocument(text);
  const auto* problem = std::get_if<rdml::Problem>(&read);
  // Documents in UTF-16 or UTF-32 are refused before they are counted.
  if (!problem || problem->text.find("UTF-16") == std::string::npos) requireCountedInFull(text);
  const auto* document = std::get_if<rdml::Document>(&read);
  if (!document) return 0;
  const std::vector<rdml::FoundCq> cqs = cqsFor(*document, bytes[0] >> 4);

  const auto written = rdml::documentXml(*document, cqs, kProvenance);
  if (const auto* refused = std::get_if<rdml::Problem>(&written)) {
    require(refused->text.rfind("the RDML document to write is not well-formed XML", 0) == 0,
            "a document within the limits refused for another reason");
    require(!wellFormed(text), "a well-formed document refused as not well-formed");
    return 0;
  }
  const std::string& xml = std::get<std::string>(written);
  require(wellFormed(xml), "a written document is not well-formed");
  require(xml.size() <= 6 * text.size() + 1024 + 64 * cqs.size(),
          "the written document grew beyond its references");
  const auto again = rdml::parseDocument(xml);
  const auto* back = std::get_if<rdml::Document>(&again);
  require(back != nullptr, "a document written back does not read again");
  requireSame(*document, *back, cqs);
  if ((bytes[0] & 0x0F) == 0) throughTheDisk(*document, cqs);
  return 0;
}
