#include "import/rdml_reader.h"

#include "import/rdml_archive.h"
#include "import/rdml_plate.h"
#include "import/rdml_xml.h"
#include "import/xml_budget.h"
#include "import/xml_text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace quelt::importing::rdml {

namespace {

// A text from the file in a message, cut short when it is long, so that a huge text makes no
// huge message.
std::string shortened(std::string_view text) {
  constexpr std::size_t kShown = 64;
  if (text.size() <= kShown) return std::string(text);
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut; // not inside a UTF-8 character
  return std::string(text.substr(0, cut)) + "\xE2\x80\xA6";
}

std::string quoted(std::string_view text) {
  return "'" + shortened(text) + "'";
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

// A problem of one target's data in one reaction: it spoils those data, not the document.
struct Unusable {
  std::string text;
};

// A text the program reads (an id, a type, a unit), which is never longer than a name would be.
// Its length is that of the text as this program writes it back (bytes XML cannot hold as
// "\xNN", four times as long), so that every document read in reads again once written.
std::string bounded(std::string text, std::string_view what, const pugi::xml_node& node,
                    const std::string& where) {
  if (text.size() > kMaxTextBytes ||
      (text.size() > kMaxTextBytes / 4 && legalXmlSize(text) > kMaxTextBytes))
    fail("The RDML document has a <" + std::string(localName(node)) + "> " + std::string(what) +
         " longer than " + std::to_string(kMaxTextBytes) + " bytes" + where);
  return text;
}

std::string attribute(const pugi::xml_node& node, const char* name, const std::string& where) {
  return bounded(trimmedAttribute(node, name), name, node, where);
}

std::string text(const pugi::xml_node& node, const std::string& where) {
  return bounded(trimmedText(node), "text", node, where);
}

std::string requiredId(const pugi::xml_node& node, const std::string& where) {
  std::string id = attribute(node, "id", where);
  if (id.empty())
    fail("The RDML document has a <" + std::string(localName(node)) + "> without an id" + where);
  return id;
}

// The number an element holds; nothing when the element is absent or (with Unreadable::None)
// holds no number. Otherwise a text that is not a number is thrown as Unusable.
enum class Unreadable { None, Unusable };

std::optional<double> number(const pugi::xml_node& parent, std::string_view name,
                             const std::string& where,
                             Unreadable unreadable = Unreadable::Unusable) {
  const pugi::xml_node node = element(parent, name);
  if (!node) return std::nullopt;
  const std::string text = trimmedText(node);
  const std::optional<double> value = parseNumber(text);
  if (!value && unreadable == Unreadable::Unusable)
    throw Unusable{"The RDML document has a number it cannot read: <" + std::string(name) + "> " +
                   quoted(text) + where};
  return value;
}

double requiredNumber(const pugi::xml_node& parent, std::string_view name,
                      const std::string& where) {
  const std::optional<double> value = number(parent, name, where);
  if (!value)
    throw Unusable{"The RDML document has a data point without <" + std::string(name) + ">" +
                   where};
  return *value;
}

Sample readSample(const pugi::xml_node& node) {
  Sample sample;
  sample.id = requiredId(node, "");
  const std::string where = " (sample " + quoted(sample.id) + ")";
  for (const pugi::xml_node& type : elements(node, "type")) {
    std::string kind = text(type, where);
    sample.types.push_back({kind.empty() ? "unkn" : kind, attribute(type, "targetId", where)});
  }
  // A quantity that is not a number is none.
  for (const pugi::xml_node& quantity : elements(node, "quantity")) {
    const std::optional<double> value = number(quantity, "value", where, Unreadable::None);
    if (!value || !std::isfinite(*value)) continue;
    sample.quantities.push_back(
        {*value, text(element(quantity, "unit"), where), attribute(quantity, "targetId", where)});
  }
  return sample;
}

Target readTarget(const pugi::xml_node& node) {
  Target target;
  target.id = requiredId(node, "");
  const std::string where = " (target " + quoted(target.id) + ")";
  target.type = text(element(node, "type"), where);
  // A reference to a dye from version 1.1 on, its name as text before.
  const pugi::xml_node dye = element(node, "dyeId");
  target.dye = dye.attribute("id") ? attribute(dye, "id", where) : text(dye, where);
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

// The Cq and the points of the data; a number in them that cannot be read spoils the data (and
// only them), which then say why.
void readResults(const pugi::xml_node& node, const std::string& where, TargetData& data) {
  try {
    const std::optional<double> cq = number(node, "cq", where);
    // Cq -1 (and any negative or non-finite value) means that the file has none.
    if (cq && std::isfinite(*cq) && *cq >= 0) data.cq = cq;
    const std::vector<pugi::xml_node> points = elements(node, "adp");
    data.points.reserve(points.size());
    for (const pugi::xml_node& point : points)
      data.points.push_back(readPoint(point, where));
  } catch (const Unusable& unusable) {
    data.cq.reset();
    data.points = {};
    data.problem = unusable.text;
  }
}

TargetData readData(const pugi::xml_node& node, const std::string& run,
                    const std::string& reaction) {
  TargetData data;
  const pugi::xml_node tar = element(node, "tar");
  if (!tar) fail("The RDML document has data without a target" + inReaction(run, reaction));
  data.target = requiredId(tar, inReaction(run, reaction));
  data.excluded = excluded(node);
  readResults(node, inReaction(run, reaction, data.target), data);
  return data;
}

Reaction readReaction(const pugi::xml_node& node, const Plate& plate, const std::string& run) {
  Reaction reaction;
  reaction.id = requiredId(node, inRun(run));
  reaction.well = wellLabel(plate, reaction.id);
  const std::string where = inReaction(run, reaction.id);
  reaction.sample = attribute(element(node, "sample"), "id", where);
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
    fail("This file is not an RDML document (its XML starts with <" + shortened(root.name()) +
         ">)");
  Document document;
  document.version = attribute(root, "version", "");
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

// Whether the text is in UTF-16 or UTF-32 as the parser would take it (by its byte order mark,
// or by how its "<" is written). Such a document is not read: its size could not be counted
// before it is parsed, and RDML files are written in UTF-8.
bool inWideEncoding(std::string_view xml) {
  const auto starts = [xml](std::string_view bytes) {
    return xml.substr(0, bytes.size()) == bytes;
  };
  using namespace std::string_view_literals;
  return starts("\xFE\xFF"sv) || starts("\xFF\xFE"sv) || starts("\x00\x00\xFE\xFF"sv) ||
         starts("\x00<"sv) || starts("<\x00"sv) || starts("\x00\x00\x00<"sv);
}

// Why the document is too large to parse, counted before it is; nothing when it is not.
std::optional<Problem> beyondLimits(std::string_view xml) {
  if (inWideEncoding(xml))
    return Problem{"The RDML document is written in UTF-16 or UTF-32, not UTF-8; it is not read"};
  XmlCounter counter(kDocumentLimits);
  counter.add(xml);
  if (counter.exceeded() == XmlLimit::None) return std::nullopt;
  return Problem{"The RDML document " + beyondLimit(counter.exceeded()) + "; it is not read"};
}

} // namespace

std::variant<Document, Problem> parseDocument(std::string xml) {
  if (auto problem = beyondLimits(xml)) return *problem;
  auto dom = std::make_shared<pugi::xml_document>();
  // Without parse_doctype a DOCTYPE is passed over; nothing ever reads or expands it. A text
  // that is an element's first child is kept in the element, which halves the nodes of data.
  const pugi::xml_parse_result result = dom->load_buffer(
      xml.data(), xml.size(), pugi::parse_default | pugi::parse_embed_pcdata, pugi::encoding_auto);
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
