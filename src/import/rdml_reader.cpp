#include "import/rdml_reader.h"

#include "import/rdml_archive.h"
#include "import/rdml_plate.h"
#include "import/rdml_xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace quelt::importing::rdml {

namespace {

std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

std::string inRun(const std::string& run) {
  return " (run " + quoted(run) + ")";
}

std::string inReaction(const std::string& run, const std::string& reaction,
                       const std::string& target = {}) {
  return " (reaction " + quoted(reaction) + " of run " + quoted(run) +
         (target.empty() ? "" : ", target " + quoted(target)) + ")";
}

// Problems are thrown from deep inside the walk and caught once, in parseDocument.
[[noreturn]] void fail(std::string text) {
  throw Problem{std::move(text)};
}

std::string requiredId(const pugi::xml_node& node, const std::string& where) {
  std::string id = trimmedAttribute(node, "id");
  if (id.empty())
    fail("The RDML document has a <" + std::string(localName(node)) + "> without an id" + where);
  return id;
}

// The number an element holds; nothing when the element is absent.
std::optional<double> number(const pugi::xml_node& parent, std::string_view name,
                             const std::string& where) {
  const pugi::xml_node node = element(parent, name);
  if (!node) return std::nullopt;
  const std::string text = trimmedText(node);
  const std::optional<double> value = parseNumber(text);
  if (!value)
    fail("The RDML document has a number it cannot read: <" + std::string(name) + "> " +
         quoted(text) + where);
  return value;
}

double requiredNumber(const pugi::xml_node& parent, std::string_view name,
                      const std::string& where) {
  const std::optional<double> value = number(parent, name, where);
  if (!value)
    fail("The RDML document has a data point without <" + std::string(name) + ">" + where);
  return *value;
}

Sample readSample(const pugi::xml_node& node) {
  Sample sample;
  sample.id = requiredId(node, "");
  const std::string where = " (sample " + quoted(sample.id) + ")";
  for (const pugi::xml_node& type : elements(node, "type")) {
    std::string text = trimmedText(type);
    sample.types.push_back({text.empty() ? "unkn" : text, trimmedAttribute(type, "targetId")});
  }
  for (const pugi::xml_node& quantity : elements(node, "quantity")) {
    const std::optional<double> value = number(quantity, "value", where);
    if (!value || !std::isfinite(*value)) continue;
    sample.quantities.push_back(
        {*value, trimmedText(element(quantity, "unit")), trimmedAttribute(quantity, "targetId")});
  }
  return sample;
}

Target readTarget(const pugi::xml_node& node) {
  Target target;
  target.id = requiredId(node, "");
  target.type = trimmedText(element(node, "type"));
  // A reference to a dye from version 1.1 on, its name as text before.
  const pugi::xml_node dye = element(node, "dyeId");
  target.dye = dye.attribute("id") ? trimmedAttribute(dye, "id") : trimmedText(dye);
  return target;
}

DataPoint readPoint(const pugi::xml_node& node, const std::string& where) {
  DataPoint point;
  point.cycle = requiredNumber(node, "cyc", where);
  point.fluorescence = requiredNumber(node, "fluor", where);
  if (const std::optional<double> temperature = number(node, "tmp", where))
    point.temperature = *temperature;
  return point;
}

// "Excluded" is meant by the element being there; some files write "false" to mean it is not.
bool excluded(const pugi::xml_node& data) {
  const pugi::xml_node excl = element(data, "excl");
  if (!excl) return false;
  std::string text = trimmedText(excl);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text != "false";
}

TargetData readData(const pugi::xml_node& node, const std::string& run,
                    const std::string& reaction) {
  TargetData data;
  const pugi::xml_node tar = element(node, "tar");
  if (!tar) fail("The RDML document has data without a target" + inReaction(run, reaction));
  data.target = requiredId(tar, inReaction(run, reaction));
  const std::string where = inReaction(run, reaction, data.target);
  const std::optional<double> cq = number(node, "cq", where);
  // Cq -1 (and any negative or non-finite value) means that the file has none.
  if (cq && std::isfinite(*cq) && *cq >= 0) data.cq = cq;
  data.excluded = excluded(node);
  const std::vector<pugi::xml_node> points = elements(node, "adp");
  data.points.reserve(points.size());
  for (const pugi::xml_node& point : points)
    data.points.push_back(readPoint(point, where));
  return data;
}

Reaction readReaction(const pugi::xml_node& node, const Plate& plate, const std::string& run) {
  Reaction reaction;
  reaction.id = requiredId(node, inRun(run));
  reaction.well = wellLabel(plate, reaction.id);
  reaction.sample = trimmedAttribute(element(node, "sample"), "id");
  const std::string where = inReaction(run, reaction.id);
  std::set<std::string> targets;
  for (const pugi::xml_node& data : elements(node, "data")) {
    reaction.data.push_back(readData(data, run, reaction.id));
    if (!targets.insert(reaction.data.back().target).second)
      fail("The RDML document has target " + quoted(reaction.data.back().target) + " twice" +
           where);
  }
  return reaction;
}

Run readRun(const pugi::xml_node& node, const std::string& experimentWhere) {
  Run run;
  run.id = requiredId(node, experimentWhere);
  const std::string where = inRun(run.id);
  const Plate plate = readPlate(element(node, "pcrFormat"));
  std::set<std::string> ids;
  for (const pugi::xml_node& react : elements(node, "react")) {
    run.reactions.push_back(readReaction(react, plate, run.id));
    if (!ids.insert(run.reactions.back().id).second)
      fail("The RDML document has reaction " + quoted(run.reactions.back().id) + " twice" + where);
  }
  return run;
}

Experiment readExperiment(const pugi::xml_node& node) {
  Experiment experiment;
  experiment.id = requiredId(node, "");
  const std::string where = " (experiment " + quoted(experiment.id) + ")";
  std::set<std::string> ids;
  for (const pugi::xml_node& run : elements(node, "run")) {
    experiment.runs.push_back(readRun(run, where));
    if (!ids.insert(experiment.runs.back().id).second)
      fail("The RDML document has run " + quoted(experiment.runs.back().id) + " twice" + where);
  }
  return experiment;
}

Document readRoot(const pugi::xml_node& root) {
  if (localName(root) != "rdml")
    fail("This file is not an RDML document (its XML starts with <" + std::string(root.name()) +
         ">)");
  Document document;
  document.version = trimmedAttribute(root, "version");
  for (const pugi::xml_node& sample : elements(root, "sample"))
    document.samples.push_back(readSample(sample));
  for (const pugi::xml_node& target : elements(root, "target"))
    document.targets.push_back(readTarget(target));
  std::set<std::string> ids;
  for (const pugi::xml_node& experiment : elements(root, "experiment")) {
    document.experiments.push_back(readExperiment(experiment));
    if (!ids.insert(document.experiments.back().id).second)
      fail("The RDML document has experiment " + quoted(document.experiments.back().id) + " twice");
  }
  return document;
}

std::size_t lineOf(const std::string& text, std::ptrdiff_t offset) {
  const auto end = text.begin() + std::clamp<std::ptrdiff_t>(offset, 0, std::ssize(text));
  return static_cast<std::size_t>(std::count(text.begin(), end, '\n')) + 1;
}

} // namespace

std::variant<Document, Problem> parseDocument(std::string xml) {
  auto dom = std::make_shared<pugi::xml_document>();
  // Without parse_doctype a DOCTYPE is passed over; nothing ever reads or expands it.
  const pugi::xml_parse_result result =
      dom->load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
  if (!result)
    return Problem{"The RDML document is not well-formed XML (" +
                   std::string(result.description()) + " at line " +
                   std::to_string(lineOf(xml, result.offset)) + ")"};
  xml = std::string(); // the tree holds its own copy
  try {
    Document document = readRoot(dom->document_element());
    document.xml = std::move(dom);
    return document;
  } catch (const Problem& problem) {
    return problem;
  }
}

std::variant<Document, Problem> readFile(const std::string& path) {
  auto bytes = readFileBytes(path);
  if (auto* problem = std::get_if<Problem>(&bytes)) return *problem;
  auto text = documentText(std::move(std::get<std::string>(bytes)));
  if (auto* problem = std::get_if<Problem>(&text)) return *problem;
  return parseDocument(std::move(std::get<std::string>(text)));
}

} // namespace quelt::importing::rdml
